#include "tests/support/recording_observer.h"

#include "engine/controller_table.h"
#include "engine/outcome_words.h"
#include "engine/procedures/update_estimate.h"

#include <string>
#include <utility>

TRecordingObserver::TRecordingObserver() : Memo1{"Memo1"} {}

void TRecordingObserver::ProgressBegins() { SetGaugeVisible(true); }

void TRecordingObserver::StepBegins(const std::string& step) {
  Status = step;
  StatusTexts.push_back(step);
  if (Now) StatusTimes.push_back(Now());
  Trace.push_back("status:" + step);
}

void TRecordingObserver::ProgressMaximum(int maximum) {
  GaugeMax = maximum;
  GaugeMaxima.push_back(maximum);
  Trace.push_back("gaugemax:" + std::to_string(maximum));
}

void TRecordingObserver::ProgressAt(int position) { SetGaugeProgress(position); }

void TRecordingObserver::ControllerIdentified(const TCpuType& cpu) { SetCtype(std::string(cpu.Name)); }

void TRecordingObserver::ProgramSize(std::int32_t words) { SetFSize(std::to_string(words) + " Words"); }

void TRecordingObserver::LogLine(const std::string& line) {
  Memo1.push_back(line);
  Trace.push_back("log:" + line);
}

void TRecordingObserver::EepromState(const std::string& line) {
  EepromStates.push_back(line);
  LogLine(line);
}

void TRecordingObserver::ExpectedTime(const TExpectedTime& expected) {
  for (std::string& line : ExpectedTimeLines(expected)) ExpectedTimes.push_back(std::move(line));
}

void TRecordingObserver::Pump() {
  ++Pumps;
  Trace.push_back("pump");
  if (OnProcessMessages) OnProcessMessages();
  DrainQueue();
}

// As the window shows a failure: the exclamation beep, then a modal box
// captioned "Error" that pumps messages while it waits for the user.
void TRecordingObserver::Failed(const TOutcome& outcome) {
  Failures.push_back(outcome);
  ++Beeps;
  Trace.push_back("beep");
  TErrorBoxSeen box;
  box.Caption = "Error";
  box.Text = OutcomeMessage(outcome);
  box.BeepedFirst = Trace.back() == "beep";
  if (SnapshotMoment) SnapshotMoment(box.Moment);
  box.Moment.GaugeVisible = GaugeVisible;
  box.Moment.GaugeProgress = GaugeProgress;
  box.Moment.Ctype = Ctype;
  box.Moment.FSize = FSize;
  ErrorBoxes.push_back(box);
  Trace.push_back("box:" + box.Text);
  DrainQueue();
}

void TRecordingObserver::Finished() {
  ++Finishes;
  ResetDisplays();
}

void TRecordingObserver::ResetDisplays() {
  SetCtype("");
  SetGaugeVisible(false);
  SetGaugeProgress(0);
  SetFSize("");
}

void TRecordingObserver::SetGaugeVisible(bool visible) {
  GaugeVisible = visible;
  Trace.push_back(visible ? "gauge:shown" : "gauge:hidden");
}

void TRecordingObserver::SetGaugeProgress(int position) {
  GaugeProgress = position;
  GaugePositions.push_back(position);
  Trace.push_back("gauge:" + std::to_string(position));
}

void TRecordingObserver::SetCtype(const std::string& text) {
  Ctype = text;
  Trace.push_back("ctype:" + text);
}

void TRecordingObserver::SetFSize(const std::string& text) {
  FSize = text;
  Trace.push_back("fsize:" + text);
}

void TRecordingObserver::Post(std::function<void()> notification) {
  const std::lock_guard lock(QueueMutex_);
  Queue_.push_back(std::move(notification));
}

void TRecordingObserver::DrainQueue() {
  std::deque<std::function<void()>> pending;
  {
    const std::lock_guard lock(QueueMutex_);
    pending.swap(Queue_);
  }
  for (auto& notification : pending) notification();
}

std::vector<std::string> TRecordingObserver::Shown() const {
  std::vector<std::string> shown;
  for (const std::string& call : Trace)
    if (call.rfind("cts:", 0) != 0 && call.rfind("dsr:", 0) != 0 && call.rfind("dcd:", 0) != 0) shown.push_back(call);
  return shown;
}
