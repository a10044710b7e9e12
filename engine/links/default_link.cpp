#include "engine/links/default_link.h"

#include "engine/bupdate.h"
#include "engine/links/spi_link.h"
#include "timing/timing.h"

void TDefaultLink::TargetLineLevel(bool level) { ::TargetLineLevel(Engine_, level); }

std::uint32_t TDefaultLink::Exchange(const TInstruction& bytes) {
  std::uint32_t received = 0;
  for (std::uint8_t byte : bytes) received = (received << 8) | ByteExchange(Engine_, byte);
  return received;
}

bool TDefaultLink::WriteByte(const TByteWrite& write) {
  Exchange(write.Write);
  // The controller is not polled: a fixed wait covers its write time.
  Engine_.Timing.SleepMs(write.WriteTimeMs);
  return (Exchange(write.Read) & 0xFF) == write.Value();
}
