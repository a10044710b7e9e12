#include "engine/links/default_link.h"

#include "comport/com_port.h"
#include "engine/links/spi_link.h"
#include "timing/timing.h"

TOutcome TDefaultLink::Open() {
  Port_.SetBaudRate(LinkBaudRate);
  Port_.Open();
  return {};
}

void TDefaultLink::Close() {
  if (Port_.Connected()) Port_.Close();
}

void TDefaultLink::TargetLineLevel(bool level) { ::TargetLineLevel(Port_, Timing_, level); }

std::uint32_t TDefaultLink::Exchange(const TInstruction& bytes) {
  std::uint32_t received = 0;
  for (std::uint8_t byte : bytes) received = (received << 8) | ByteExchange(Port_, Timing_, byte);
  return received;
}

bool TDefaultLink::WriteByte(const TByteWrite& write) {
  Exchange(write.Write);
  // The controller is not polled: a fixed wait covers its write time.
  Timing_.SleepMs(write.WriteTimeMs);
  return (Exchange(write.Read) & 0xFF) == write.Value();
}
