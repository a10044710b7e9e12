#pragma once
// Stands in for the window's message queue: the watcher thread appends, the
// test (playing the window's thread) runs what has arrived when it chooses.

#include "comport/com_port.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class TQueueDispatcher {
public:
  static constexpr std::chrono::seconds PatientWait{20};

  TDispatcher Dispatcher() {
    return [this](std::function<void()> work) {
      std::lock_guard lock(Lock_);
      Queue_.push_back(std::move(work));
      Arrived_.notify_all();
    };
  }

  // True once `count` functions are waiting to run.
  bool AwaitQueued(std::size_t count) {
    std::unique_lock lock(Lock_);
    return Arrived_.wait_for(lock, PatientWait, [&] { return Queue_.size() >= count; });
  }

  std::size_t Size() const {
    std::lock_guard lock(Lock_);
    return Queue_.size();
  }

  // Runs the oldest function; false when there is none.
  bool RunOne() {
    std::function<void()> work;
    {
      std::lock_guard lock(Lock_);
      if (Queue_.empty()) return false;
      work = std::move(Queue_.front());
      Queue_.pop_front();
    }
    work();
    return true;
  }

  void RunAll() {
    while (RunOne()) {
    }
  }

private:
  mutable std::mutex Lock_;
  std::condition_variable Arrived_;
  std::deque<std::function<void()>> Queue_;
};
