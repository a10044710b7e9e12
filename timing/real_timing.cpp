#include "timing/real_timing.h"

#include <chrono>
#include <thread>

namespace {
using SteadyClock = std::chrono::steady_clock;

// The scheduler wakes a sleeper late by tens of microseconds, which over the
// eight thousand short sleeps of a full update adds up to most of a second.
// Sleeping to just before the deadline and spinning the rest keeps each wait
// at its stated length without giving up its "at least".
constexpr auto WakeEarly = std::chrono::microseconds(300);

void SpinUntil(SteadyClock::time_point deadline) {
  while (SteadyClock::now() < deadline) {
  }
}
}  // namespace

TRealTiming::TRealTiming() = default;
TRealTiming::~TRealTiming() = default;

std::int64_t TRealTiming::NowMicros() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count();
}

void TRealTiming::SleepMs(int ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  if (ms > 0) std::this_thread::sleep_until(deadline - WakeEarly);
  SpinUntil(deadline);
}

void TRealTiming::BitDelay() {
  // steady_clock::now() is an opaque call, so the compiler cannot fold the
  // wait away.
  SpinUntil(SteadyClock::now() + std::chrono::microseconds(BitDelayMicros));
}
