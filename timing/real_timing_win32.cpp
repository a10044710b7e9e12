#include "timing/coarse_sleep.h"
#include "timing/real_timing.h"

#include <windows.h>
#include <mmsystem.h>

namespace {
// Windows wakes sleepers on its timer tick, 15.6 ms by default: a 5 ms sleep
// would last three times its length, and a full update over a minute longer. The
// constructor asks for a 1 ms tick; a sleeper can still wake up to a tick
// late, so the sleep ends 2 ms early and the rest is spun.
constexpr UINT TimerPeriodMs = 1;
}  // namespace

const std::chrono::microseconds CoarseSleep::WakeEarly{2000};

void CoarseSleep::Until(TSteadyClock::time_point wakeAt) {
  // std::this_thread::sleep_until goes through the thread library's nanosleep,
  // which adds two milliseconds or more of its own to every sleep; Sleep keeps
  // to the tick.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - TSteadyClock::now());
  if (left.count() > 0) Sleep(static_cast<DWORD>(left.count()));
}

// The finer tick holds for the whole process while this clock lives; the
// tool keeps one clock for its whole run.
TRealTiming::TRealTiming() { timeBeginPeriod(TimerPeriodMs); }
TRealTiming::~TRealTiming() { timeEndPeriod(TimerPeriodMs); }
