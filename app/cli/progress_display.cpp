#include "app/cli/progress_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
constexpr int BarWidth = 24;

constexpr int MinBarWidth = 8;  // narrower, a bar tells nothing the percentage does not

int Percent(int position, int last) { return last <= 0 ? 0 : static_cast<int>(100LL * position / last); }

std::string Fitted(std::string text, std::size_t columns) {
  if (columns > 0 && text.size() > columns) text.resize(columns);
  return text;
}
}  // namespace

std::string DurationText(std::int64_t micros) {
  const std::int64_t seconds = std::max<std::int64_t>(micros, 0) / 1'000'000;
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  return text;
}

TProgressDisplay::TProgressDisplay(std::ostream& out, bool terminal, std::vector<std::string> ports,
                                   std::function<int()> width)
    : Out_(out), Terminal_(terminal), Width_(std::move(width)) {
  for (std::string& port : ports) {
    Rows_.emplace_back();
    Rows_.back().Port = std::move(port);
  }
}

void TProgressDisplay::Step(std::size_t board, const std::string& text, std::int64_t nowMicros) {
  const std::lock_guard lock(Mutex_);
  TRow& row = Rows_[board];
  row.Step = text;
  row.StepStart = row.Now = nowMicros;
  row.Last = -1;
  row.Unit = "words";
  // A plain line names the step itself; its gauge lines start at 10 %.
  row.ShownPercent = Terminal_ ? -1 : 0;
  if (Terminal_) Redraw();
  else PlainLine(row);
}

void TProgressDisplay::SetUnit(std::size_t board, const std::string& unit) {
  const std::lock_guard lock(Mutex_);
  Rows_[board].Unit = unit;
}

void TProgressDisplay::Note(std::size_t board, const std::string& text) {
  const std::lock_guard lock(Mutex_);
  if (!Terminal_) {
    Out_ << Rows_[board].Port << ": " << text << '\n' << std::flush;
    return;
  }
  // In place of the first bar, with every bar drawn afresh one line lower.
  if (Drawn_) Out_ << "\x1b[" << Rows_.size() << 'A';
  Out_ << "\r\x1b[2K" << Rows_[board].Port << ": " << text << '\n';
  Drawn_ = false;
  Redraw();
}

void TProgressDisplay::SetController(std::size_t board, const std::string& name) {
  const std::lock_guard lock(Mutex_);
  Rows_[board].Controller = name;
}

void TProgressDisplay::Gauge(std::size_t board, int position, int last, std::int64_t nowMicros) {
  const std::lock_guard lock(Mutex_);
  TRow& row = Rows_[board];
  row.Position = position;
  row.Last = last;
  row.Now = nowMicros;
  // Redrawn when the whole percentage moves: at most 101 times a step.
  const int percent = Percent(position, last);
  const int shownStep = Terminal_ ? percent : percent / 10 * 10;
  if (shownStep == row.ShownPercent) return;
  row.ShownPercent = shownStep;
  if (Terminal_) Redraw();
  else PlainLine(row);
}

void TProgressDisplay::Finish(std::size_t board, const std::string& result) {
  const std::lock_guard lock(Mutex_);
  TRow& row = Rows_[board];
  row.Result = result;
  if (Terminal_) Redraw();
  else Out_ << row.Port << ": " << result << '\n' << std::flush;
}

// `columns` is what a row may take (0 for no limit). The bar gives way
// first, down to nothing; what still does not fit is cut off.
std::string TProgressDisplay::RowText(const TRow& row, std::size_t columns) const {
  std::string text = row.Port;
  text.resize(std::max<std::size_t>(text.size(), 8), ' ');
  if (!row.Controller.empty()) text += row.Controller + "  ";
  if (!row.Result.empty()) return Fitted(text + row.Result, columns);
  if (row.Last < 0) return Fitted(text + row.Step, columns);
  const int percent = Percent(row.Position, row.Last);
  char numbers[96];
  const std::int64_t elapsed = row.Now - row.StepStart;
  // The words still to go, at the pace of those done so far.
  const std::int64_t left = row.Position > 0 ? elapsed * (row.Last - row.Position) / row.Position : 0;
  std::snprintf(numbers, sizeof numbers, "%3d%%  %d/%d %s  %s elapsed  %s left", percent, row.Position + 1,
                row.Last + 1, row.Unit.c_str(), DurationText(elapsed).c_str(),
                row.Position > 0 ? DurationText(left).c_str() : "-:--");
  const std::size_t frame = text.size() + std::strlen(numbers) + 3;  // "[", "] "
  const int room =
      columns == 0 ? BarWidth : static_cast<int>(std::min<std::size_t>(columns - std::min(columns, frame), BarWidth));
  if (room >= MinBarWidth) {
    const int filled = percent * room / 100;
    text += "[" + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(room - filled), '.') + "] ";
  }
  return Fitted(text + numbers, columns);
}

void TProgressDisplay::Redraw() {
  // One column less than the terminal has: a line that fills the last
  // column makes some terminals wrap at once, and the next row would then
  // land one line further down than this redraw moves back up.
  const int width = Width_ ? Width_() : 0;
  const std::size_t columns = width > 1 ? static_cast<std::size_t>(width - 1) : 0;
  // Back to the first row, then every row anew, each line cleared first:
  // each row takes exactly one line, so moving up by their number is exact.
  if (Drawn_) Out_ << "\x1b[" << Rows_.size() << 'A';
  for (const TRow& row : Rows_) Out_ << "\r\x1b[2K" << RowText(row, columns) << '\n';
  Out_ << std::flush;
  Drawn_ = true;
}

void TProgressDisplay::PlainLine(const TRow& row) {
  Out_ << row.Port << ": " << row.Step;
  if (row.Last >= 0)
    Out_ << ' ' << Percent(row.Position, row.Last) << "% (" << row.Position + 1 << '/' << row.Last + 1 << ' '
         << row.Unit << ')';
  Out_ << '\n' << std::flush;
}
