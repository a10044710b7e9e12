#include "app/cli/stop_request.h"

namespace {

// The one piece of state the handlers reach; lock-free, so safe in them.
std::atomic<bool>* Stop = nullptr;
std::atomic<TStopCause>* Cause = nullptr;
std::atomic<std::int64_t> FirstAtMs{0};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<TStopCause>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// Long enough that the copies of one keystroke sent to a whole process
// group count once, short enough for a person who means it.
constexpr std::int64_t SecondSignalAfterMs = 500;

}  // namespace

void SetStopTargets(std::atomic<bool>& stop, std::atomic<TStopCause>& cause) {
  Stop = &stop;
  Cause = &cause;
}

bool FirstStopRequest(TStopCause cause, std::int64_t nowMs) {
  if (!Stop->exchange(true)) {
    Cause->store(cause);
    FirstAtMs.store(nowMs);
    return true;
  }
  return false;
}

bool SecondStopCounts(std::int64_t nowMs) { return nowMs - FirstAtMs.load() >= SecondSignalAfterMs; }
