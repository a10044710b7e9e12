#include "app/cli/board_observer.h"

#include "app/cli/progress_display.h"
#include "comport/com_port.h"
#include "engine/controller_table.h"
#include "engine/procedures/update_estimate.h"
#include "timing/timing.h"

#include <utility>

TBoardObserver::TBoardObserver(TTiming& clock, TProgressDisplay& display, std::size_t board,
                               const std::atomic<bool>& stop)
    : Clock_(clock), Display_(display), Board_(board), Stop_(stop) {}

void TBoardObserver::QueueNotificationsOf(TComPort& port) {
  port.SetDispatcher([pending = Pending_](std::function<void()> work) {
    const std::lock_guard lock(pending->Lock);
    pending->Work.push_back(std::move(work));
  });
}

void TBoardObserver::StepBegins(const std::string& step) {
  // The erase's end names no step after it; a line saying nothing tells
  // nothing here.
  if (!step.empty()) Display_.Step(Board_, step, Clock_.NowMicros());
}

void TBoardObserver::ProgressAt(int position) {
  if (Progressing_) Display_.Gauge(Board_, position, Maximum_, Clock_.NowMicros());
}

void TBoardObserver::ProgressUnit(TProgressUnit unit) {
  Display_.SetUnit(Board_, unit == TProgressUnit::Bytes ? "bytes" : "words");
}

namespace {
// The log also takes the answers of every sync attempt as 8 hex digits:
// for the one who reads the window's hidden memo, not for a run's output.
bool IsSyncAnswer(const std::string& line) {
  return line.size() == 8 && line.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}
}  // namespace

// What the update tells of the EEPROM ("EEPROM saved: 512 bytes", "EEPROM
// restored", "EEPROM lost: ...") or the lock bits is worth a line of its own
// as it happens.
void TBoardObserver::LogLine(const std::string& line) {
  if (!IsSyncAnswer(line)) Display_.Note(Board_, line);
}

// Before "Erasing Controller...": the user still has time to choose a
// faster link.
void TBoardObserver::ExpectedTime(const TExpectedTime& expected) {
  for (const std::string& line : ExpectedTimeLines(expected)) Display_.Note(Board_, line);
}

void TBoardObserver::Warning(const std::string& warning) {
  Warnings_.push_back(warning);
  Display_.Note(Board_, warning);
}

void TBoardObserver::ControllerIdentified(const TCpuType& cpu) {
  Controller_ = std::string(cpu.Name);
  Display_.SetController(Board_, Controller_);
}

void TBoardObserver::Pump() {
  if (Stop_.load()) throw TStopRequested{};
  std::deque<std::function<void()>> work;
  {
    const std::lock_guard lock(Pending_->Lock);
    work.swap(Pending_->Work);
  }
  for (auto& notification : work) notification();
}
