#pragma once
// Progress of every board of a run. On a terminal: one live bar per board,
// redrawn in place (percentage, words, elapsed, time left). Otherwise plain
// lines, one at each step and every tenth of the way, so that a log of the
// output stays short. Boards report from their own threads.

#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

class TProgressDisplay {
public:
  // `width` tells the terminal's columns at each redraw (0 or no function:
  // unknown); each bar is fitted into one line of them, since a line that
  // wraps would leave a stale copy behind at the next redraw.
  TProgressDisplay(std::ostream& out, bool terminal, std::vector<std::string> ports,
                   std::function<int()> width = nullptr);

  // A new step of board `board` ("Writing program memory..."): its clock
  // starts again.
  void Step(std::size_t board, const std::string& text, std::int64_t nowMicros);
  void SetController(std::size_t board, const std::string& name);
  // The gauge: `position` of words 0..`last`, or of what SetUnit named since
  // the step began.
  void Gauge(std::size_t board, int position, int last, std::int64_t nowMicros);
  void SetUnit(std::size_t board, const std::string& unit);
  // An event of the board's run ("EEPROM saved: 512 bytes") on a line of its
  // own that stays: above the bars on a terminal.
  void Note(std::size_t board, const std::string& text);
  // The board's last line, in place of its bar.
  void Finish(std::size_t board, const std::string& result);

private:
  struct TRow {
    std::string Port;
    std::string Controller;
    std::string Step;
    std::int64_t StepStart = 0;
    std::int64_t Now = 0;
    int Position = 0;
    int Last = -1;  // no gauge in this step yet
    int ShownPercent = -1;
    std::string Unit = "words";
    std::string Result;
  };

  std::string RowText(const TRow& row, std::size_t columns) const;
  void Redraw();
  void PlainLine(const TRow& row);

  std::mutex Mutex_;
  std::ostream& Out_;
  bool Terminal_;
  std::function<int()> Width_;
  std::vector<TRow> Rows_;
  bool Drawn_ = false;
};

// "1:05" for 65 seconds; hours when needed.
std::string DurationText(std::int64_t micros);
