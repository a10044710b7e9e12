#include "tests/engine/recording_window.h"

#include <utility>

TRecordingWindow::TRecordingWindow() : Memo1{"Memo1"} {}

void TRecordingWindow::SetStatusText(const std::string& text) {
  Status = text;
  StatusTexts.push_back(text);
  if (Now) StatusTimes.push_back(Now());
  Trace.push_back("status:" + text);
}

void TRecordingWindow::SetGaugeMax(int maxValue) {
  GaugeMax = maxValue;
  GaugeMaxima.push_back(maxValue);
  Trace.push_back("gaugemax:" + std::to_string(maxValue));
}

void TRecordingWindow::SetGaugeProgress(int position) {
  GaugeProgress = position;
  GaugePositions.push_back(position);
  Trace.push_back("gauge:" + std::to_string(position));
}

void TRecordingWindow::SetGaugeVisible(bool visible) {
  GaugeVisible = visible;
  Trace.push_back(visible ? "gauge:shown" : "gauge:hidden");
}

void TRecordingWindow::SetCtypeText(const std::string& text) {
  Ctype = text;
  Trace.push_back("ctype:" + text);
}

void TRecordingWindow::SetFSizeText(const std::string& text) {
  FSize = text;
  Trace.push_back("fsize:" + text);
}

void TRecordingWindow::AppendLog(const std::string& line) {
  Memo1.push_back(line);
  Trace.push_back("log:" + line);
}

void TRecordingWindow::ProcessMessages() {
  ++Pumps;
  Trace.push_back("pump");
  if (OnProcessMessages) OnProcessMessages();
  DrainQueue();
}

void TRecordingWindow::MessageBeep() {
  ++Beeps;
  Trace.push_back("beep");
}

void TRecordingWindow::ShowErrorMessage(const std::string& caption, const std::string& text) {
  TErrorBoxSeen box;
  box.Caption = caption;
  box.Text = text;
  box.BeepedFirst = !Trace.empty() && Trace.back() == "beep";
  if (SnapshotMoment) SnapshotMoment(box.Moment);
  box.Moment.GaugeVisible = GaugeVisible;
  box.Moment.GaugeProgress = GaugeProgress;
  box.Moment.Ctype = Ctype;
  box.Moment.FSize = FSize;
  ErrorBoxes.push_back(box);
  Trace.push_back("box:" + text);
  // A modal box pumps messages while it waits for the user.
  DrainQueue();
}

void TRecordingWindow::Post(std::function<void()> notification) {
  const std::lock_guard lock(QueueMutex_);
  Queue_.push_back(std::move(notification));
}

void TRecordingWindow::DrainQueue() {
  std::deque<std::function<void()>> pending;
  {
    const std::lock_guard lock(QueueMutex_);
    pending.swap(Queue_);
  }
  for (auto& notification : pending) notification();
}

std::vector<std::string> TRecordingWindow::Shown() const {
  std::vector<std::string> shown;
  for (const std::string& call : Trace)
    if (call.rfind("cts:", 0) != 0 && call.rfind("dsr:", 0) != 0 && call.rfind("dcd:", 0) != 0) shown.push_back(call);
  return shown;
}
