// The real clock on Windows: its sleeps wake early on purpose and spin the
// rest, so each must still last at least what the engine asked for.
// (How close they stay to it is a matter for the benchmark.)
#include "timing/real_timing.h"

#include <gtest/gtest.h>

namespace {

class WindowsRealTiming : public ::testing::TestWithParam<int> {
protected:
  TRealTiming Timing;
};

TEST_P(WindowsRealTiming, SleepLastsAtLeastItsLength) {
  const int ms = GetParam();
  const auto before = Timing.NowMicros();
  Timing.SleepMs(ms);
  EXPECT_GE(Timing.NowMicros() - before, std::int64_t{ms} * 1000);
}

// 5 and 100 are the engine's own sleeps; 1 and 2 are shorter than the early
// wake-up, so they are spun whole; 0 returns at once.
INSTANTIATE_TEST_SUITE_P(Lengths, WindowsRealTiming, ::testing::Values(0, 1, 2, 5, 100));

TEST(WindowsRealTimingBitDelay, LastsAtLeastItsLength) {
  TRealTiming timing;
  const auto before = timing.NowMicros();
  for (int i = 0; i < 100; ++i) timing.BitDelay();
  EXPECT_GE(timing.NowMicros() - before, 100 * TTiming::BitDelayMicros);
}

TEST(WindowsRealTimingClock, NeverGoesBackwards) {
  TRealTiming timing;
  auto last = timing.NowMicros();
  for (int i = 0; i < 10000; ++i) {
    const auto now = timing.NowMicros();
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
