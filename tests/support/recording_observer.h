#pragma once
// An observer of a run that records everything the engine tells it, in
// order, as the window would show it (the controller's panel, the file
// size's panel, the status bar, the gauge, the memo, the error box), and
// pumps a queue of notifications handed over by the port's watcher thread,
// as the window's message loop would.

#include "engine/run_observer.h"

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

class TRecordingObserver final : public TRunObserver {
public:
  TRecordingObserver();

  void ProgressBegins() override;
  void StepBegins(const std::string& step) override;
  void ProgressMaximum(int maximum) override;
  void ProgressUnit(TProgressUnit unit) override { Units.push_back(unit); }
  void ProgressAt(int position) override;
  void ControllerIdentified(const TCpuType& cpu) override;
  void ProgramSize(std::int32_t words) override;
  void LogLine(const std::string& line) override;
  void EepromState(const std::string& line) override;
  void ExpectedTime(const TExpectedTime& expected) override;
  void Pump() override;
  void Failed(const TOutcome& outcome) override;
  void Finished() override;

  // The displays as the window shows them before an update and after one
  // that it saw through: panels empty, gauge hidden at 0.
  void ResetDisplays();

  // The port's dispatcher: called on the watcher thread.
  void Post(std::function<void()> notification);
  // Runs what the watcher handed over so far, as the next pump would.
  void DrainQueue();

  // Fills the moment of an error box (the fixture knows the lines).
  std::function<void(TBoxMoment&)> SnapshotMoment;
  // The time of each status text, when a clock is given.
  std::function<std::int64_t()> Now;
  std::vector<std::int64_t> StatusTimes;
  // Runs at the start of every pump, before the queue is drained.
  std::function<void()> OnProcessMessages;

  // Every display in order, e.g. "status:Erasing Controller...", "pump",
  // "gauge:12", "beep", "box:Write Error!".
  std::vector<std::string> Trace;
  // The trace without the port's line notifications, which come whenever a
  // pump finds them.
  std::vector<std::string> Shown() const;
  std::vector<std::string> StatusTexts;
  std::vector<std::string> ExpectedTimes;
  std::vector<std::string> Memo1;         // starts with the line "Memo1"
  std::vector<std::string> EepromStates;  // also in Memo1
  std::vector<TProgressUnit> Units;
  std::vector<int> GaugeMaxima;
  std::vector<int> GaugePositions;
  std::vector<TOutcome> Failures;
  std::vector<TErrorBoxSeen> ErrorBoxes;
  std::string Status;
  std::string Ctype;
  std::string FSize;
  int GaugeMax = 0;
  int GaugeProgress = 0;
  bool GaugeVisible = false;
  int Pumps = 0;
  int Beeps = 0;
  int Finishes = 0;

private:
  void SetGaugeVisible(bool visible);
  void SetGaugeProgress(int position);
  void SetCtype(const std::string& text);
  void SetFSize(const std::string& text);

  std::mutex QueueMutex_;
  std::deque<std::function<void()>> Queue_;
};
