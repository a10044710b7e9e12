#pragma once
// Learning how long the port takes to show what the controller puts on MISO
// (engine/links/cts_freshness.h), once per link, before the first sync's
// instructions. A port whose line calls return at once is a mainboard
// port: it is trusted as it always was, without a single call more. On a
// USB adapter the controller, just brought into programming mode, is asked
// its Programming Enable echo and signature with each CTS read right after
// its clock edge, at growing waits, until they read right several times
// over; that wait is then kept for every read.

#include <cstdint>

class TLink;

enum class TCtsWaitFinding {
  Ready,    // the wait is known, or nothing answered (the sync tells that)
  TooLate,  // the controller answers, but no wait up to the bound reads it right
};

// The longest wait tried, after which the port is refused.
inline constexpr std::uint32_t LongestCtsWaitMicros = 4'000;

// Call with the controller just brought into programming mode; leaves it
// so, in step, with the lines as the default link leaves them.
TCtsWaitFinding LearnCtsWait(TLink& link);
