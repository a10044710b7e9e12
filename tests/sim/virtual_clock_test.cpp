#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualClock, MovesOnlyByWaitsAndAdvances) {
  TVirtualClock clock;
  EXPECT_EQ(clock.NowMicros(), 0);
  clock.SleepMs(100);
  EXPECT_EQ(clock.NowMicros(), 100'000);
  clock.BitDelay();
  clock.BitDelay();
  EXPECT_EQ(clock.NowMicros(), 100'000 + 2 * TTiming::BitDelayMicros);
  clock.Advance(3);
  EXPECT_EQ(clock.NowMicros(), 100'013);
  EXPECT_EQ(clock.NowMicros(), clock.NowMicros());
}

TEST(VirtualClock, RecordsWhatTheCodeAskedFor) {
  TVirtualClock clock;
  clock.SleepMs(5);
  clock.SleepMs(0);
  clock.BitDelay();
  clock.Advance(1'000);
  EXPECT_EQ(clock.SleptMicros(), 5'000);
  EXPECT_EQ(clock.BitDelays(), 1);
}

}  // namespace
