#pragma once
// The benchmarks' observer: it shows nothing, keeps the failures' texts,
// and runs the port's line notifications when the engine pumps, as the real
// window does.

#include "comport/com_port.h"
#include "engine/outcome_words.h"
#include "engine/run_observer.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class TSilentObserver final : public TRunObserver {
public:
  explicit TSilentObserver(TComPort& port) {
    port.SetDispatcher([this](std::function<void()> work) {
      std::lock_guard lock(QueueLock_);
      Queue_.push_back(std::move(work));
    });
  }
  void ProgressBegins() override {}
  void StepBegins(const std::string&) override {}
  void ProgressMaximum(int) override {}
  void ProgressAt(int) override {}
  void ControllerIdentified(const TCpuType&) override {}
  void ProgramSize(std::int32_t) override {}
  void LogLine(const std::string&) override {}
  void Pump() override {
    std::deque<std::function<void()>> pending;
    {
      std::lock_guard lock(QueueLock_);
      pending.swap(Queue_);
    }
    for (auto& work : pending) work();
  }
  void Failed(const TOutcome& outcome) override { Errors.push_back(OutcomeMessage(outcome)); }
  void Finished() override {}

  std::vector<std::string> Errors;

private:
  std::mutex QueueLock_;
  std::deque<std::function<void()>> Queue_;
};
