#include "engine/links/spi_link.h"

#include "comport/com_port.h"
#include "engine/links/cts_freshness.h"
#include "engine/links/link.h"
#include "engine/links/serial_cable.h"
#include "timing/timing.h"

#include <algorithm>

std::uint8_t ByteExchange(TComPort& port, TTiming& timing, std::uint8_t out) {
  TCtsFreshness live;
  return ByteExchange(port, timing, out, live);
}

std::uint8_t ByteExchange(TComPort& port, TTiming& timing, std::uint8_t out, TCtsFreshness& fresh) {
  std::uint8_t received = 0;
  for (unsigned mask = 0x80; mask != 0; mask >>= 1) {
    // MOSI is written at every bit, even when it keeps its level, so that
    // every bit costs the same three line changes and one status read.
    Drive(port, Cable::Mosi, (out & mask) != 0);
    timing.BitDelay();
    Drive(port, Cable::Sck, true);
    const bool miso = MisoFromCts(FreshCts(port, timing, fresh));
    received = static_cast<std::uint8_t>((received << 1) | (miso ? 1u : 0u));
    timing.BitDelay();
    Drive(port, Cable::Sck, false);
    OutputMoved(fresh, timing);
  }
  return received;
}

// Per bit three line calls, two bit delays and a read, which waits for
// whatever of the port's CTS wait the two calls before it did not cover.
std::int64_t ByteExchangeMicros(const TCtsFreshness& fresh) {
  const std::int64_t call = LineCallMicros(fresh);
  const std::int64_t bit = 3 * call + 2 * TTiming::BitDelayMicros + StatusReadMicros(fresh) +
                           std::max<std::int64_t>(0, fresh.WaitMicros - 2 * call - TTiming::BitDelayMicros);
  return 8 * bit;
}

void TargetLineLevel(TComPort& port, TTiming& timing, bool level) {
  // Level 0 (break set, DTR and RTS off) lets the controller run with RESET
  // and SCK high; level 1 (break cleared, DTR and RTS on) pulls RESET low
  // while SCK is low, which starts programming mode.
  Drive(port, Cable::Mosi, !level);
  Drive(port, Cable::Sck, !level);
  Drive(port, Cable::Reset, !level);
  timing.SleepMs(TargetLevelSettleMs);
}
