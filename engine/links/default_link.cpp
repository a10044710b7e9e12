#include "engine/links/default_link.h"

#include "comport/com_port.h"
#include "engine/links/fast_spi_link.h"
#include "engine/links/spi_link.h"
#include "timing/timing.h"

#include <algorithm>

TOutcome TDefaultLink::Open() {
  Port_.SetBaudRate(LinkBaudRate);
  Port_.Open();
  return {};
}

void TDefaultLink::Close() {
  if (Port_.Connected()) Port_.Close();
}

// The level's three line calls tell a mainboard port, whose calls return at
// once, from a USB adapter, where each is a round trip.
void TDefaultLink::TargetLineLevel(bool level) {
  const std::int64_t began = Timing_.NowMicros();
  ::TargetLineLevel(Port_, Timing_, level);
  const std::int64_t calls = Timing_.NowMicros() - began - std::int64_t{TargetLevelSettleMs} * 1'000;
  // The quickest level counts: a call held up by the system once is no
  // adapter.
  Cts_.QuickestLineCallMicros = std::min(Cts_.QuickestLineCallMicros, calls / 3);
}

std::uint32_t TDefaultLink::Exchange(const TInstruction& bytes) {
  std::uint32_t received = 0;
  for (std::uint8_t byte : bytes) received = (received << 8) | ByteExchange(Port_, Timing_, byte, Cts_);
  return received;
}

// Framed as the fast link's instructions, then the lines as this link's
// next exchange expects them.
std::uint32_t TDefaultLink::QuickExchange(const TInstruction& bytes) {
  const std::uint32_t received = FastExchange(Port_, Timing_, bytes, Cts_);
  ParkLines(Port_, Timing_, Cts_);
  return received;
}

std::int64_t TDefaultLink::ByteWriteMicros(const TByteWrite& write) const {
  return 8 * ByteExchangeMicros(Cts_) + std::int64_t{write.WriteTimeMs} * 1'000;
}

bool TDefaultLink::WriteOneByte(const TByteWrite& write) {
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
