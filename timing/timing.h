#pragma once
// Time as the engine and the simulated controller see it. The real tool runs
// on the steady clock; tests run on a virtual clock that only moves when the
// code under test sleeps or busy-waits, so every wait is both provable and free.

#include <cstdint>

class TClock {
public:
  virtual ~TClock() = default;
  // Microseconds since an arbitrary, fixed origin; never goes backwards.
  virtual std::int64_t NowMicros() const = 0;
};

class TTiming : public TClock {
public:
  // The settling time between two line changes inside one SPI bit.
  static constexpr std::int64_t BitDelayMicros = 5;

  // Blocks the calling thread for at least `ms` milliseconds; pumps nothing.
  virtual void SleepMs(int ms) = 0;
  // Busy-waits BitDelayMicros without yielding the processor.
  virtual void BitDelay() = 0;
  // Busy-waits at least `micros`: the wait for a status that a USB adapter
  // reports late, too short and too frequent for a sleep.
  virtual void WaitMicros(std::int64_t micros) {
    for (std::int64_t waited = 0; waited < micros; waited += BitDelayMicros) BitDelay();
  }
};
