#include "comport/line_watcher.h"

#include <utility>

TLineWatcher::TLineWatcher(TDeviceBackend& backend, TLineHandler onLineChange)
    : Backend_(backend), OnLineChange_(std::move(onLineChange)), Thread_([this] { Run(); }) {}

TLineWatcher::~TLineWatcher() { Stop(); }

void TLineWatcher::Stop() {
  if (!Thread_.joinable()) return;
  // The flag covers a change that the backend reports just as we cancel:
  // nothing is handed on once stopping has begun.
  Stopping_ = true;
  Backend_.CancelWait();
  Thread_.join();
}

void TLineWatcher::Run() {
  static constexpr TLineBit Order[] = {lbCTS, lbDSR, lbRLSD};
  while (!Stopping_) {
    unsigned changed = 0;
    // A cancelled wait is the normal end. Any other error means the port
    // can no longer be watched; the port itself stays usable, so the thread
    // just ends and the next line operation reports whatever went wrong.
    if (Backend_.WaitLineChange(changed) != 0) return;
    for (TLineBit line : Order) {
      if (Stopping_) return;
      if (changed & line) OnLineChange_(line);
    }
  }
}
