#include "timing/coarse_sleep.h"
#include "timing/real_timing.h"

#include <thread>

// The scheduler wakes a sleeper late by tens of microseconds, which over the
// eight thousand short sleeps of a full update adds up to most of a second.
// Sleeping to just before the deadline and spinning the rest keeps each wait
// at its stated length without giving up its "at least".
const std::chrono::microseconds CoarseSleep::WakeEarly{300};

void CoarseSleep::Until(TSteadyClock::time_point wakeAt) { std::this_thread::sleep_until(wakeAt); }

TRealTiming::TRealTiming() = default;
TRealTiming::~TRealTiming() = default;
