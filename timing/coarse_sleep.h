#pragma once
// The system's part of the real clock's sleeps (real_timing_posix.cpp,
// real_timing_win32.cpp): the system sleep wakes a sleeper late by up to its
// tick, so a sleep asks to wake WakeEarly before its deadline and spins the
// rest.

#include <chrono>

namespace CoarseSleep {
using TSteadyClock = std::chrono::steady_clock;

extern const std::chrono::microseconds WakeEarly;

// Sleeps until about `wakeAt`, never past it by more than the system's tick.
void Until(TSteadyClock::time_point wakeAt);
}  // namespace CoarseSleep
