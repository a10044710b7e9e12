// The real program under the signals of a production bench: a reader that
// goes away, kill and timeout, a dropped session, Ctrl+C sent to the whole
// process group. Each must leave the board at level 0 with its port closed,
// the log line written and the documented exit status.

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

namespace {
using ::testing::HasSubstr;

class SignalTest : public ::testing::Test {
protected:
  std::vector<std::string> Program(int words) {
    std::ofstream(Folder / "firmware.hex", std::ios::binary) << ProgramText(words);
    return {"program", (Folder / "firmware.hex").string(), "--port", "COM1", "--log", (Folder / "line.log").string()};
  }

  std::string Log() const {
    std::ifstream in(Folder / "line.log", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The words the run wrote before it ended, from the simulation's report
  // of COM1, which must say the port was closed and the lines left at level
  // 0 (DTR and RTS off, break on: the controller runs).
  static int UsedWords(const std::string& report) {
    std::smatch match;
    static const std::regex line("COM1 port=closed dtr=0 rts=0 break=1 flash-used=([0-9]+)\n");
    if (!std::regex_search(report, match, line)) return -1;
    return std::stoi(match[1]);
  }

  TTempFolder Folder;
};

TEST_F(SignalTest, AClosedOutputPipeNeitherStopsTheUpdateNorLosesItsLogLine) {
  TCliProcess cli(Program(120), Folder.Path());
  ASSERT_TRUE(cli.ReadOutputUntil("COM1: Erasing Controller...\n")) << cli.Output();
  cli.CloseOutput();
  const TChildStatus status = cli.Wait();
  EXPECT_TRUE(status.Exited) << "signal " << status.Signal << "\n" << cli.Errors();
  EXPECT_EQ(status.Code, 0) << cli.Errors();
  EXPECT_THAT(Log(), HasSubstr("\t120\tOK\n"));
  EXPECT_EQ(UsedWords(cli.Report()), 120) << cli.Report();
}

struct TStopCase {
  const char* Name;
  int Signal;
  bool ToGroupTwice;  // as `timeout -s INT` and a terminal deliver it
  int Code;
  const char* Says;
};

void PrintTo(const TStopCase& c, std::ostream* out) { *out << c.Name; }

class StopSignalTest : public SignalTest, public ::testing::WithParamInterface<TStopCase> {};

TEST_P(StopSignalTest, StopsAtTheNextWordWithLevelZeroThePortClosedAndTheLogLine) {
  const TStopCase& c = GetParam();
  const int words = 400;
  TCliProcess cli(Program(words), Folder.Path());
  ASSERT_TRUE(cli.ReadOutputUntil("COM1: Writing program memory... 10%")) << cli.Output() << cli.Errors();
  if (c.ToGroupTwice) {
    // The second copy comes once the first was taken, as when the program
    // is one of several in the group: two at once would merge into one.
    cli.SignalGroup(c.Signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cli.SignalGroup(c.Signal);
  } else {
    cli.Signal(c.Signal);
  }
  const TChildStatus status = cli.Wait();
  ASSERT_TRUE(status.Exited) << "signal " << status.Signal << "\n" << cli.Errors();
  EXPECT_EQ(status.Code, c.Code);
  EXPECT_THAT(cli.Errors(), HasSubstr(std::string("COM1: ") + c.Says));
  EXPECT_THAT(Log(), HasSubstr("\tERROR " + std::to_string(c.Code) + " " + c.Says + "\n"));
  const int used = UsedWords(cli.Report());
  EXPECT_GT(used, 0) << cli.Report();
  EXPECT_LT(used, words) << cli.Report();
}

INSTANTIATE_TEST_SUITE_P(Cli, StopSignalTest,
                         ::testing::Values(TStopCase{"SIGTERM", SIGTERM, false, 143, "Stopped by SIGTERM"},
                                           TStopCase{"SIGHUP", SIGHUP, false, 129, "Stopped by SIGHUP"},
                                           TStopCase{"SIGINT", SIGINT, false, 130, "Stopped by Ctrl+C"},
                                           TStopCase{"SIGINTTwiceToTheGroup", SIGINT, true, 130, "Stopped by Ctrl+C"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The rule that makes a second signal count only after the first was
// acknowledged must still let a person end a run: a second Ctrl+C after
// the acknowledgement either ends it at once or finds it already stopped.
TEST_F(SignalTest, TheFirstCtrlCIsAcknowledgedAndASecondLaterOneNeverLetsTheRunGoOn) {
  TCliProcess cli(Program(400), Folder.Path());
  ASSERT_TRUE(cli.ReadOutputUntil("COM1: Writing program memory... 10%")) << cli.Output();
  cli.Signal(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  cli.Signal(SIGINT);
  const TChildStatus status = cli.Wait();
  if (status.Exited) EXPECT_EQ(status.Code, 130);
  else EXPECT_EQ(status.Signal, SIGINT);
  EXPECT_THAT(cli.Errors(), HasSubstr("stopping at the next word"));
}

}  // namespace
