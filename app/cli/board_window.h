#pragma once
// The window services for one board of a command-line run: the status text,
// the gauge and the memo's events go to the progress display, and the
// message pump is where a Ctrl+C is seen. The error box shows nothing: the
// board's command says its outcome in words of its own.
//
// The port's line notifications are queued and run at the pump, as in the
// window. Without that hand-over the port's watcher thread would wake at
// every one of the hundreds of thousands of CTS changes of a run and take
// processor time and port calls from the board's thread.

#include "engine/window_services.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/stop_requested.h"

class TComPort;
class TProgressDisplay;
class TTiming;

class TBoardWindow final : public TWindowServices {
public:
  TBoardWindow(TComPort& port, TTiming& clock, TProgressDisplay& display, std::size_t board,
               const std::atomic<bool>& stop, std::string fileName);

  void SetStatusText(const std::string& text) override;
  void SetGaugeMax(int maxValue) override { GaugeMax_ = maxValue; }
  void SetGaugeProgress(int position) override;
  void SetGaugeVisible(bool visible) override { GaugeVisible_ = visible; }
  void SetCtypeText(const std::string& text) override;
  void SetFSizeText(const std::string&) override {}
  void SetGaugeUnit(const std::string& unit) override;
  void AppendLog(const std::string& line) override;
  void ShowWarning(const std::string& warning) override;
  void ShowExpectedTime(const std::string& line) override;
  std::string ProgFileName() const override { return FileName_; }
  void ProcessMessages() override;
  void MessageBeep() override {}
  void ShowErrorMessage(const std::string&, const std::string&) override {}

  const std::string& Controller() const { return Controller_; }
  // Every warning the engine gave, in order: the run's result carries them
  // whatever the display shows.
  const std::vector<std::string>& Warnings() const { return Warnings_; }

private:
  // Shared with the port's dispatcher, which the watcher thread may still
  // call while this window goes away.
  struct TPending {
    std::mutex Lock;
    std::deque<std::function<void()>> Work;
  };

  TComPort& Port_;
  std::shared_ptr<TPending> Pending_ = std::make_shared<TPending>();
  TTiming& Clock_;
  TProgressDisplay& Display_;
  std::size_t Board_;
  const std::atomic<bool>& Stop_;
  std::string FileName_;
  int GaugeMax_ = 0;
  bool GaugeVisible_ = false;
  std::string Controller_;
  std::vector<std::string> Warnings_;
};
