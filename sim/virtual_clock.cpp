#include "sim/virtual_clock.h"

void TVirtualClock::SleepMs(int ms) {
  const std::int64_t micros = std::int64_t{ms} * 1000;
  Slept_ += micros;
  Now_ += micros;
}

// The busy-wait's length is what the controller sees between two line
// changes, so it moves time by exactly that much.
void TVirtualClock::BitDelay() {
  ++BitDelays_;
  Now_ += BitDelayMicros;
}

void TVirtualClock::Advance(std::int64_t micros) { Now_ += micros; }
