#include "timing/real_timing.h"

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
#endif

namespace {
using SteadyClock = std::chrono::steady_clock;

#ifdef _WIN32
// Windows wakes sleepers on its timer tick, 15.6 ms by default: a 5 ms sleep
// would last three times its length, and a full update over a minute longer. The
// constructor asks for a 1 ms tick; a sleeper can still wake up to a tick
// late, so the sleep ends 2 ms early and the rest is spun, as below.
constexpr UINT TimerPeriodMs = 1;
constexpr auto WakeEarly = std::chrono::microseconds(2000);
#else
// The scheduler wakes a sleeper late by tens of microseconds, which over the
// eight thousand short sleeps of a full update adds up to most of a second.
// Sleeping to just before the deadline and spinning the rest keeps each wait
// at its stated length without giving up its "at least".
constexpr auto WakeEarly = std::chrono::microseconds(300);
#endif

// Sleeps until about `wakeAt`, never past it by more than the system's tick.
void CoarseSleepUntil(SteadyClock::time_point wakeAt) {
#ifdef _WIN32
  // std::this_thread::sleep_until goes through the thread library's nanosleep,
  // which adds two milliseconds or more of its own to every sleep; Sleep keeps
  // to the tick.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - SteadyClock::now());
  if (left.count() > 0) Sleep(static_cast<DWORD>(left.count()));
#else
  std::this_thread::sleep_until(wakeAt);
#endif
}

void SpinUntil(SteadyClock::time_point deadline) {
  while (SteadyClock::now() < deadline) {
  }
}
}  // namespace

#ifdef _WIN32
// The finer tick holds for the whole process while this clock lives; the
// tool keeps one clock for its whole run.
TRealTiming::TRealTiming() { timeBeginPeriod(TimerPeriodMs); }
TRealTiming::~TRealTiming() { timeEndPeriod(TimerPeriodMs); }
#else
TRealTiming::TRealTiming() = default;
TRealTiming::~TRealTiming() = default;
#endif

std::int64_t TRealTiming::NowMicros() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count();
}

void TRealTiming::SleepMs(int ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  if (ms > 0) CoarseSleepUntil(deadline - WakeEarly);
  SpinUntil(deadline);
}

void TRealTiming::BitDelay() {
  // steady_clock::now() is an opaque call, so the compiler cannot fold the
  // wait away.
  SpinUntil(SteadyClock::now() + std::chrono::microseconds(BitDelayMicros));
}
