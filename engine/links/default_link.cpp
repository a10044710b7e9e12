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

std::vector<std::uint8_t> TDefaultLink::WritePage(const TPageWrite& page) {
  for (const TInstruction& load : page.Loads) Exchange(load);
  if (!page.Loads.empty()) {
    Exchange(page.Write);
    Timing_.SleepMs(page.WaitMs);
  }
  std::vector<std::uint8_t> read;
  read.reserve(page.Reads.size());
  for (const TInstruction& instruction : page.Reads) read.push_back(static_cast<std::uint8_t>(Exchange(instruction)));
  return read;
}
