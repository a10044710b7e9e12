#pragma once
// When a status read shows what the controller put on MISO. A mainboard
// port, and the USB adapters whose driver asks the chip for every read
// (FTDI, CP210x), show a change at once. The commonest adapters (CH340,
// PL2303) answer a read from the status their chip last reported on its
// interrupt endpoint, up to a report interval late: a read right after the
// clock edge returns the bit before. The serial links therefore wait, after
// the call that moved MISO, as long as the port needs (learned per port
// during the first sync, engine/procedures/cts_wait.h) before they read CTS.

#include <cstdint>

class TComPort;
class TTiming;

struct TCtsFreshness {
  // Line calls that return within this are a mainboard port's: its status
  // is live, and the link reads as it always has.
  static constexpr std::int64_t QuickLineCallMicros = 100;

  std::int64_t WaitMicros = 0;                      // after the call that moved MISO, before a read
  std::int64_t MovedAtMicros = 0;                   // when that call returned
  std::int64_t QuickestLineCallMicros = INT64_MAX;  // of the target level changes so far, each call's share
  bool Learned = false;                             // the wait is settled for this port
  bool TooLate = false;                             // no wait up to the bound showed the controller's answers right
};

// What one line call costs as the target levels measured it; 0 before any
// was measured.
std::int64_t LineCallMicros(const TCtsFreshness& fresh);
// What a status read costs: on a port that shows MISO at once (a mainboard
// port, or a chip asked for every read) a round trip as a line call; on one
// that answers from its last report, nothing but the wait.
std::int64_t StatusReadMicros(const TCtsFreshness& fresh);

// After a call that may have moved MISO (the falling clock edge).
void OutputMoved(TCtsFreshness& fresh, TTiming& timing);
// CTS, read no sooner than the port shows the last move.
bool FreshCts(TComPort& port, TTiming& timing, const TCtsFreshness& fresh);
