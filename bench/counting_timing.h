#pragma once
// The real clock, counting what the engine asks of it, for the benchmarks:
// their floor is the sum of the waits the engine asked for.

#include "timing/timing.h"

#include <cstdint>

// The real clock, counting what the engine asks of it.
class TCountingTiming final : public TTiming {
public:
  explicit TCountingTiming(TTiming& inner) : Inner_(inner) {}
  std::int64_t NowMicros() const override { return Inner_.NowMicros(); }
  void SleepMs(int ms) override {
    SleptMs += ms;
    const std::int64_t from = Inner_.NowMicros();
    Inner_.SleepMs(ms);
    SleepWallMicros += Inner_.NowMicros() - from;
  }
  void BitDelay() override {
    ++BitDelays;
    const std::int64_t from = Inner_.NowMicros();
    Inner_.BitDelay();
    BitDelayWallMicros += Inner_.NowMicros() - from;
  }
  std::int64_t FloorMicros() const { return SleptMs * 1000 + BitDelays * BitDelayMicros; }

  std::int64_t SleptMs = 0;
  std::int64_t BitDelays = 0;
  // How long the waits really took, to tell overshooting waits (a busy
  // machine) from slow port calls and the program's own costs.
  std::int64_t SleepWallMicros = 0;
  std::int64_t BitDelayWallMicros = 0;

private:
  TTiming& Inner_;
};
