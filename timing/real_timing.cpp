#include "timing/real_timing.h"

#include <chrono>
#include <thread>

namespace {
using SteadyClock = std::chrono::steady_clock;
}

TRealTiming::TRealTiming() = default;
TRealTiming::~TRealTiming() = default;

std::int64_t TRealTiming::NowMicros() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count();
}

void TRealTiming::SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TRealTiming::BitDelay() {
  // Reading a volatile clock value in the loop condition keeps the compiler
  // from folding the wait away.
  const auto until = SteadyClock::now() + std::chrono::microseconds(BitDelayMicros);
  while (SteadyClock::now() < until) {
  }
}
