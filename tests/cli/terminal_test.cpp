// The real program's live bars on a pseudo-terminal of 80 columns, fed into
// a small model of a terminal: what stays on the screen is exactly one
// final row per board, with no stale copy of an earlier redraw; and
// standard input given as "-".

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <iterator>

namespace {
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Enough of a terminal for the bars: printable characters with automatic
// wrap at the last column, carriage return, line feed, cursor up (CSI n A)
// and erase line (CSI 2 K).
class TScreenModel {
public:
  explicit TScreenModel(std::size_t columns) : Columns_(columns) {}

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
        const int n = end > i + 2 ? std::stoi(bytes.substr(i + 2, end - i - 2)) : 1;
        if (end < bytes.size() && bytes[end] == 'A')
          Row_ = Row_ >= static_cast<std::size_t>(n) ? Row_ - static_cast<std::size_t>(n) : 0;
        if (end < bytes.size() && bytes[end] == 'K') Line().clear();
        i = end;
      } else if (c == '\r') {
        Column_ = 0;
      } else if (c == '\n') {
        ++Row_;
      } else {
        if (Column_ == Columns_) {
          ++Row_;
          Column_ = 0;
        }
        std::string& line = Line();
        line.resize(std::max(line.size(), Column_ + 1), ' ');
        line[Column_++] = c;
      }
    }
  }

  // The lines that hold anything.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const std::string& line : Lines_)
      if (line.find_first_not_of(' ') != std::string::npos) shown.push_back(line);
    return shown;
  }

private:
  std::string& Line() {
    if (Lines_.size() <= Row_) Lines_.resize(Row_ + 1);
    return Lines_[Row_];
  }

  std::size_t Columns_;
  std::vector<std::string> Lines_;
  std::size_t Row_ = 0;
  std::size_t Column_ = 0;
};

TEST(CliTerminal, TheBarsOfTwoBoardsLeaveNoStaleLinesOnAnEightyColumnTerminal) {
  TTempFolder folder;
  std::ofstream(folder / "firmware.hex", std::ios::binary) << ProgramText(150);
  TCliProcess cli({"program", (folder / "firmware.hex").string(), "--port", "COM1", "--port", "COM3"}, folder.Path(),
                  TCliProcess::TOutput::Terminal, 80);
  const TChildStatus status = cli.Wait();
  ASSERT_TRUE(status.Exited) << cli.Errors();
  EXPECT_EQ(status.Code, 0) << cli.Errors();
  EXPECT_THAT(cli.Output(), HasSubstr("% "));  // bars were drawn

  TScreenModel screen(80);
  screen.Feed(cli.Output());
  // The expected times are notes: they stay above the bars.
  EXPECT_THAT(screen.Shown(),
              ElementsAre(::testing::MatchesRegex("COM1: Expected time: about [0-9]+ seconds? over this port"),
                          ::testing::MatchesRegex("COM3: Expected time: about [0-9]+ seconds? over this port"),
                          "COM1    90S8515  OK", "COM3    90S8535  OK"))
      << cli.Output();
}

TEST(CliStandardInput, ADashProgramsWhatStandardInputGivesAndTheLogNamesIt) {
  TTempFolder folder;
  const std::string log = (folder / "line.log").string();
  TCliProcess cli({"program", "-", "--port", "COM1", "--log", log}, folder.Path());
  cli.GiveInput(ProgramText(64));
  const TChildStatus status = cli.Wait();
  ASSERT_TRUE(status.Exited) << cli.Errors();
  EXPECT_EQ(status.Code, 0) << cli.Errors();
  std::ifstream in(log, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_THAT(text, HasSubstr("\tCOM1\t90S8515\t(standard input)\t"));
  EXPECT_THAT(text, HasSubstr("\t64\tOK\n"));
  EXPECT_THAT(cli.Report(), HasSubstr("COM1 port=closed dtr=0 rts=0 break=1 flash-used=64\n"));
}

// Waiting for standard input, the first Ctrl+C ends the run; no board was
// touched yet.
TEST(CliStandardInput, CtrlCWhileWaitingForTheFileEndsTheRunBeforeAnyBoard) {
  TTempFolder folder;
  TCliProcess cli({"program", "-", "--port", "COM1"}, folder.Path());
  // Time to start and to set up its handlers; nothing to read until then.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  cli.Signal(SIGINT);
  const TChildStatus status = cli.Wait(std::chrono::seconds(10));
  ASSERT_TRUE(status.Exited) << "signal " << status.Signal;
  EXPECT_EQ(status.Code, 130);
  EXPECT_EQ(cli.Report(), "COM1 port=closed dtr=0 rts=0 break=0 flash-used=0\n");
}

// <(cat f.hex) names a pipe: refused at once, before any port, rather
// than drained by one reader and found empty by the next.
TEST(CliStandardInput, AProgramFileThatIsAPipeIsRefusedBeforeAnyPort) {
  TTempFolder folder;
  TCliProcess cli({"program", "/dev/stdin", "--port", "COM1"}, folder.Path());
  const TChildStatus status = cli.Wait(std::chrono::seconds(10));
  ASSERT_TRUE(status.Exited) << cli.Errors();
  EXPECT_EQ(status.Code, 3);
  EXPECT_THAT(cli.Errors(), HasSubstr("/dev/stdin is a pipe (FIFO), not a regular file"));
  // The simulated board as it was made: its lines never driven.
  EXPECT_EQ(cli.Report(), "COM1 port=closed dtr=0 rts=0 break=0 flash-used=0\n");
}

}  // namespace
