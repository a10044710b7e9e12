#include "engine/links/fast_spi_link.h"

#include "comport/com_port.h"
#include "engine/links/cts_freshness.h"
#include "engine/links/serial_cable.h"
#include "timing/timing.h"

#include <algorithm>

namespace {

// The part takes MOSI on the rising SCK edge and moves MISO on the
// falling one, so the data may change with the falling edge: it then stands
// a full bit delay before the rising edge. CTS is read after the delay that
// follows the falling edge (and as long after it as the port needs to show
// MISO), before the rising edge, which does not move it.
bool ClockBit(TComPort& port, TTiming& timing, TCtsFreshness& fresh, bool one, bool sample) {
  DriveMosiAndSck(port, one, false);
  OutputMoved(fresh, timing);
  timing.BitDelay();
  const bool received = sample && MisoFromCts(FreshCts(port, timing, fresh));
  Drive(port, Cable::Sck, true);
  // The high time before the next falling edge.
  timing.BitDelay();
  return received;
}

std::uint8_t ClockByte(TComPort& port, TTiming& timing, TCtsFreshness& fresh, std::uint8_t out, bool sample) {
  std::uint8_t received = 0;
  for (unsigned mask = 0x80; mask != 0; mask >>= 1)
    received = static_cast<std::uint8_t>((received << 1) |
                                         (ClockBit(port, timing, fresh, (out & mask) != 0, sample) ? 1u : 0u));
  return received;
}

}  // namespace

void FastSend(TComPort& port, TTiming& timing, const TInstruction& bytes, TCtsFreshness& fresh) {
  for (std::uint8_t byte : bytes) ClockByte(port, timing, fresh, byte, false);
}

std::uint8_t FastQuery(TComPort& port, TTiming& timing, const TInstruction& bytes, TCtsFreshness& fresh) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) ClockByte(port, timing, fresh, bytes[i], false);
  return ClockByte(port, timing, fresh, bytes.back(), true);
}

std::uint32_t FastExchange(TComPort& port, TTiming& timing, const TInstruction& bytes, TCtsFreshness& fresh) {
  std::uint32_t received = 0;
  for (std::uint8_t byte : bytes) received = (received << 8) | ClockByte(port, timing, fresh, byte, true);
  return received;
}

void FastSend(TComPort& port, TTiming& timing, const TInstruction& bytes) {
  TCtsFreshness live;
  FastSend(port, timing, bytes, live);
}

std::uint8_t FastQuery(TComPort& port, TTiming& timing, const TInstruction& bytes) {
  TCtsFreshness live;
  return FastQuery(port, timing, bytes, live);
}

namespace {
// Two line calls and two bit delays; a read takes its wait after the first
// delay.
std::int64_t SentBitMicros(const TCtsFreshness& fresh) {
  return 2 * LineCallMicros(fresh) + 2 * TTiming::BitDelayMicros;
}
std::int64_t ReadBitMicros(const TCtsFreshness& fresh) {
  return SentBitMicros(fresh) + StatusReadMicros(fresh) +
         std::max<std::int64_t>(0, fresh.WaitMicros - TTiming::BitDelayMicros);
}
}  // namespace

std::int64_t FastSendMicros(const TCtsFreshness& fresh) { return 32 * SentBitMicros(fresh); }

std::int64_t FastQueryMicros(const TCtsFreshness& fresh) {
  return 24 * SentBitMicros(fresh) + 8 * ReadBitMicros(fresh);
}

void ParkLines(TComPort& port, TTiming& timing, TCtsFreshness& fresh) {
  DriveMosiAndSck(port, false, false);
  OutputMoved(fresh, timing);
}
