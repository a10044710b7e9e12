#pragma once
#include "timing/timing.h"

#include <atomic>
#include <cstdint>

// Time that moves only when the code under test sleeps or busy-waits (or a
// test advances it), so a whole update runs in a moment and every wait it
// makes is still seen by the simulated controller.
class TVirtualClock final : public TTiming {
public:
  std::int64_t NowMicros() const override { return Now_.load(); }
  void SleepMs(int ms) override;
  void BitDelay() override;
  void WaitMicros(std::int64_t micros) override { Now_ += micros; }
  void Advance(std::int64_t micros);

  // What the code under test asked for so far.
  std::int64_t SleptMicros() const { return Slept_.load(); }
  std::int64_t BitDelays() const { return BitDelays_.load(); }

private:
  std::atomic<std::int64_t> Now_{0};
  std::atomic<std::int64_t> Slept_{0};
  std::atomic<std::int64_t> BitDelays_{0};
};
