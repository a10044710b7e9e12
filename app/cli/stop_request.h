#pragma once
// The rule both systems' stop handlers follow (stop_signals.h): the first
// request stops the run at the next word, a later one ends the program only
// once half a second has passed. Lock-free, so safe in a signal handler.

#include "app/cli/stop_cause.h"

#include <atomic>
#include <cstdint>

// Where the handlers report; both must live as long as the process.
void SetStopTargets(std::atomic<bool>& stop, std::atomic<TStopCause>& cause);

// True for the first stop request, which it records.
bool FirstStopRequest(TStopCause cause, std::int64_t nowMs);

// For a later request: whether it ends the program at once.
bool SecondStopCounts(std::int64_t nowMs);
