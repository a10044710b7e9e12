#include "comport/line_watcher.h"

#include <condition_variable>
#include <mutex>
#include <utility>

struct TLineWatcher::TGate {
  std::mutex Lock;
  std::condition_variable Released;
  int Outstanding = 0;
  bool Stopping = false;
};

TLineWatcher::TLineWatcher(TDeviceBackend& backend, TLineHandler onLineChange)
    : Backend_(backend),
      OnLineChange_(std::move(onLineChange)),
      Gate_(std::make_shared<TGate>()),
      Thread_([this] { Run(); }) {}

TLineWatcher::~TLineWatcher() { Stop(); }

void TLineWatcher::Stop() {
  if (!Thread_.joinable()) return;
  // The flag covers a change that the backend reports just as we cancel:
  // nothing is handed on once stopping has begun.
  Stopping_ = true;
  {
    std::lock_guard lock(Gate_->Lock);
    Gate_->Stopping = true;
  }
  Gate_->Released.notify_all();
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
      if (changed & line) OnLineChange_(line, Ticket());
    }
    AwaitReleased();
  }
}

TLineWatcher::TRelease TLineWatcher::Ticket() {
  {
    std::lock_guard lock(Gate_->Lock);
    ++Gate_->Outstanding;
  }
  return [gate = Gate_] {
    {
      std::lock_guard lock(gate->Lock);
      --gate->Outstanding;
    }
    gate->Released.notify_all();
  };
}

void TLineWatcher::AwaitReleased() {
  std::unique_lock lock(Gate_->Lock);
  Gate_->Released.wait(lock, [this] { return Gate_->Outstanding <= 0 || Gate_->Stopping; });
}
