#pragma once
// The benchmarks' window: it shows nothing, keeps the error boxes' texts,
// and runs the port's line notifications when the engine pumps, as the real
// window does.

#include "comport/com_port.h"
#include "engine/window_services.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class TSilentWindow final : public TWindowServices {
public:
  TSilentWindow(TComPort& port, std::string fileName) : FileName_(std::move(fileName)) {
    port.SetDispatcher([this](std::function<void()> work) {
      std::lock_guard lock(QueueLock_);
      Queue_.push_back(std::move(work));
    });
  }
  void SetStatusText(const std::string&) override {}
  void SetGaugeMax(int) override {}
  void SetGaugeProgress(int) override {}
  void SetGaugeVisible(bool) override {}
  void SetCtypeText(const std::string&) override {}
  void SetFSizeText(const std::string&) override {}
  void AppendLog(const std::string&) override {}
  std::string ProgFileName() const override { return FileName_; }
  void ProcessMessages() override {
    std::deque<std::function<void()>> pending;
    {
      std::lock_guard lock(QueueLock_);
      pending.swap(Queue_);
    }
    for (auto& work : pending) work();
  }
  void MessageBeep() override {}
  void ShowErrorMessage(const std::string&, const std::string& text) override { Errors.push_back(text); }

  std::vector<std::string> Errors;

private:
  std::string FileName_;
  std::mutex QueueLock_;
  std::deque<std::function<void()>> Queue_;
};
