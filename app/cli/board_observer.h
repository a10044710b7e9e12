#pragma once
// The observer of one board's run on the command line: the steps, the
// progress and the notes go to the progress display, and the pump is where
// a Ctrl+C is seen. A failure is shown nowhere here: the board's command
// says its outcome in words of its own.
//
// The port's line notifications are queued and run at the pump, as in the
// window. Without that hand-over the port's watcher thread would wake at
// every one of the hundreds of thousands of CTS changes of a run and take
// processor time and port calls from the board's thread.

#include "engine/run_observer.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TComPort;
class TProgressDisplay;
class TTiming;

class TBoardObserver final : public TRunObserver {
public:
  TBoardObserver(TTiming& clock, TProgressDisplay& display, std::size_t board, const std::atomic<bool>& stop);

  // The port's line notifications from here on wait for the next pump.
  void QueueNotificationsOf(TComPort& port);

  void ProgressBegins() override { Progressing_ = true; }
  void StepBegins(const std::string& step) override;
  void ProgressMaximum(int maximum) override { Maximum_ = maximum; }
  void ProgressUnit(TProgressUnit unit) override;
  void ProgressAt(int position) override;
  void ControllerIdentified(const TCpuType& cpu) override;
  void ProgramSize(std::int32_t) override {}
  void LogLine(const std::string& line) override;
  void Warning(const std::string& warning) override;
  void ExpectedTime(const TExpectedTime& expected) override;
  void Pump() override;
  void Failed(const TOutcome&) override {}
  void Finished() override { Progressing_ = false; }

  const std::string& Controller() const { return Controller_; }
  // Every warning the engine gave, in order: the run's result carries them
  // whatever the display shows.
  const std::vector<std::string>& Warnings() const { return Warnings_; }

private:
  // Shared with the port's dispatcher, which the watcher thread may still
  // call while this observer goes away.
  struct TPending {
    std::mutex Lock;
    std::deque<std::function<void()>> Work;
  };

  std::shared_ptr<TPending> Pending_ = std::make_shared<TPending>();
  TTiming& Clock_;
  TProgressDisplay& Display_;
  std::size_t Board_;
  const std::atomic<bool>& Stop_;
  int Maximum_ = 0;
  bool Progressing_ = false;
  std::string Controller_;
  std::vector<std::string> Warnings_;
};
