#include "timing/real_timing.h"

#include "timing/coarse_sleep.h"

#include <chrono>

namespace {
using SteadyClock = CoarseSleep::TSteadyClock;

void SpinUntil(SteadyClock::time_point deadline) {
  while (SteadyClock::now() < deadline) {
  }
}
}  // namespace

std::int64_t TRealTiming::NowMicros() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count();
}

void TRealTiming::SleepMs(int ms) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms);
  if (ms > 0) CoarseSleep::Until(deadline - CoarseSleep::WakeEarly);
  SpinUntil(deadline);
}

void TRealTiming::WaitMicros(std::int64_t micros) { SpinUntil(SteadyClock::now() + std::chrono::microseconds(micros)); }

void TRealTiming::BitDelay() {
  // steady_clock::now() is an opaque call, so the compiler cannot fold the
  // wait away.
  SpinUntil(SteadyClock::now() + std::chrono::microseconds(BitDelayMicros));
}
