#pragma once
// A stand-in for the main window that records everything the engine shows,
// in order, and pumps a queue of notifications handed over by the port's
// watcher thread, as the window's message loop would.

#include "engine/window_services.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// What was to be seen when an error box came up.
struct TBoxMoment {
  bool PortOpen = false;
  bool DTR = false;
  bool RTS = false;
  bool Break = false;
  bool GaugeVisible = false;
  int GaugeProgress = 0;
  std::string Ctype;
  std::string FSize;
};

struct TErrorBoxSeen {
  std::string Caption;
  std::string Text;
  bool BeepedFirst = false;  // the beep came just before the box
  TBoxMoment Moment;
};

class TRecordingWindow final : public TWindowServices {
public:
  TRecordingWindow();

  void SetStatusText(const std::string& text) override;
  void SetGaugeMax(int maxValue) override;
  void SetGaugeProgress(int position) override;
  void SetGaugeVisible(bool visible) override;
  void SetCtypeText(const std::string& text) override;
  void SetFSizeText(const std::string& text) override;
  void AppendLog(const std::string& line) override;
  void ShowExpectedTime(const std::string& line) override { ExpectedTimes.push_back(line); }
  std::string ProgFileName() const override { return FileName; }
  void ProcessMessages() override;
  void MessageBeep() override;
  void ShowErrorMessage(const std::string& caption, const std::string& text) override;

  // The port's dispatcher: called on the watcher thread.
  void Post(std::function<void()> notification);
  // Runs what the watcher handed over so far, as the next pump would.
  void DrainQueue();

  std::string FileName;
  // Fills the moment of an error box (the fixture knows the lines).
  std::function<void(TBoxMoment&)> SnapshotMoment;
  // The time of each status text, when a clock is given.
  std::function<std::int64_t()> Now;
  std::vector<std::int64_t> StatusTimes;
  // Runs at the start of every pump, before the queue is drained.
  std::function<void()> OnProcessMessages;

  // Every call in order, e.g. "status:Erasing Controller...", "pump",
  // "gauge:12", "beep", "box:Write Error!".
  std::vector<std::string> Trace;
  // The trace without the port's line notifications, which come whenever a
  // pump finds them.
  std::vector<std::string> Shown() const;
  std::vector<std::string> StatusTexts;
  std::vector<std::string> ExpectedTimes;
  std::vector<std::string> Memo1;  // starts with the line "Memo1"
  std::vector<int> GaugeMaxima;
  std::vector<int> GaugePositions;
  std::vector<TErrorBoxSeen> ErrorBoxes;
  std::string Status;
  std::string Ctype;
  std::string FSize;
  int GaugeMax = 0;
  int GaugeProgress = 0;
  bool GaugeVisible = false;
  int Pumps = 0;
  int Beeps = 0;

private:
  std::mutex QueueMutex_;
  std::deque<std::function<void()>> Queue_;
};
