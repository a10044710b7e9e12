#pragma once
#include "timing/timing.h"

// The steady clock of the machine. Sleeps are real sleeps; the bit delay is a
// busy-wait measured on the clock, so its length does not follow the speed of
// the processor.
class TRealTiming final : public TTiming {
public:
  TRealTiming();
  ~TRealTiming() override;
  TRealTiming(const TRealTiming&) = delete;
  TRealTiming& operator=(const TRealTiming&) = delete;

  std::int64_t NowMicros() const override;
  void SleepMs(int ms) override;
  void BitDelay() override;
  void WaitMicros(std::int64_t micros) override;
};
