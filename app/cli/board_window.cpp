#include "app/cli/board_window.h"

#include "app/cli/progress_display.h"
#include "comport/com_port.h"
#include "timing/timing.h"

#include <utility>

TBoardWindow::TBoardWindow(TComPort& port, TTiming& clock, TProgressDisplay& display, std::size_t board,
                           const std::atomic<bool>& stop, std::string fileName)
    : Port_(port), Clock_(clock), Display_(display), Board_(board), Stop_(stop), FileName_(std::move(fileName)) {
  Port_.SetDispatcher([pending = Pending_](std::function<void()> work) {
    const std::lock_guard lock(pending->Lock);
    pending->Work.push_back(std::move(work));
  });
}

void TBoardWindow::SetStatusText(const std::string& text) {
  // The window empties the status bar after an erase; a line saying nothing
  // tells nothing here.
  if (!text.empty()) Display_.Step(Board_, text, Clock_.NowMicros());
}

void TBoardWindow::SetGaugeProgress(int position) {
  // The update sets the hidden gauge back to 0 when it ends; that is no
  // progress.
  if (!GaugeVisible_) return;
  Display_.Gauge(Board_, position, GaugeMax_, Clock_.NowMicros());
}

void TBoardWindow::SetGaugeUnit(const std::string& unit) { Display_.SetUnit(Board_, unit); }

namespace {
// The memo also takes the answers of every sync attempt as 8 hex digits:
// for the one who reads the hidden memo, not for a run's output.
bool IsSyncAnswer(const std::string& line) {
  return line.size() == 8 && line.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}
}  // namespace

// What the update tells of the EEPROM ("EEPROM saved: 512 bytes", "EEPROM
// restored", "EEPROM lost: ...") or the lock bits is worth a line of its own
// as it happens.
void TBoardWindow::AppendLog(const std::string& line) {
  if (!IsSyncAnswer(line)) Display_.Note(Board_, line);
}

// Before "Erasing Controller...": the user still has time to choose a
// faster link.
void TBoardWindow::ShowExpectedTime(const std::string& line) { Display_.Note(Board_, line); }

void TBoardWindow::ShowWarning(const std::string& warning) {
  Warnings_.push_back(warning);
  Display_.Note(Board_, warning);
}

void TBoardWindow::SetCtypeText(const std::string& text) {
  if (text.empty()) return;
  Controller_ = text;
  Display_.SetController(Board_, text);
}

void TBoardWindow::ProcessMessages() {
  if (Stop_.load()) throw TStopRequested{};
  std::deque<std::function<void()>> work;
  {
    const std::lock_guard lock(Pending_->Lock);
    work.swap(Pending_->Work);
  }
  for (auto& notification : work) notification();
}
