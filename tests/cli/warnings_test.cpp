// No warning the engine gives is lost on the command line: whatever the
// output asked for and whatever the run came to, it is on standard error,
// in the log line and in the JSON result. The demo's COM5 holds an
// ATmega8515 with its compatibility fuse off, which gives one.

#include "tests/cli/cli_fixture.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace {
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string FuseWarning =
    "Warning: S8515C is not programmed: the ATmega8515 does not run as an AT90S8515, so firmware built for the "
    "AT90S8515 may not run.";

struct TWarnedCase {
  const char* Name;
  std::vector<std::string> Options;
  int Words;       // of the program file: more than the flash's 4096 fails the run
  int Code;        // the run's exit code
  const char* Ok;  // the log line's result before the warning
};

void PrintTo(const TWarnedCase& c, std::ostream* os) { *os << c.Name; }

const TWarnedCase WarnedCases[] = {
    {"Plain", {}, 300, 0, "OK"},
    {"Quiet", {"--quiet"}, 300, 0, "OK"},
    {"Json", {"--json"}, 300, 0, "OK"},
    {"QuietAndFailed", {"--quiet"}, 4097, 7, "ERROR 7 File too large! 4097 / 4096 Words"},
    {"JsonAndFailed", {"--json"}, 4097, 7, "ERROR 7 File too large! 4097 / 4096 Words"},
};

class WarnedRun : public TCliTest, public ::testing::WithParamInterface<TWarnedCase> {};

TEST_P(WarnedRun, SaysTheWarningOnStandardErrorInTheLogAndInTheJson) {
  const TWarnedCase& c = GetParam();
  std::vector<std::string> args{
      "program", WriteFile("firmware.hex", ProgramHex(c.Words)), "--port", "COM5", "--log", PathOf("line.log")};
  args.insert(args.end(), c.Options.begin(), c.Options.end());
  EXPECT_EQ(Run(args), c.Code) << Err;
  EXPECT_THAT(Err, HasSubstr("karven-cli: COM5: " + FuseWarning + "\n"));
  EXPECT_THAT(ReadFile("line.log"), EndsWith("\t" + std::string(c.Ok) + "; " + FuseWarning + "\n"));
  const bool json = c.Options == std::vector<std::string>{"--json"};
  if (!json) return;
  EXPECT_THAT(Out, HasSubstr(",\"warnings\":[\"" + FuseWarning + "\"]"));
  // The JSON's other fields stay as they were.
  if (c.Code == 0) {
    EXPECT_THAT(Out, HasSubstr("\"result\":\"OK\",\"message\":null,\"duration_ms\":"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cli, WarnedRun, ::testing::ValuesIn(WarnedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// What info reports is its result, but a script reading the JSON finds the
// warning where every other command puts it.
TEST_F(TCliTest, InfoGivesTheFuseWarningAsAWarningToo) {
  EXPECT_EQ(Run({"info", "--port", "COM5", "--json"}), 0) << Err;
  EXPECT_THAT(Out, HasSubstr(",\"warnings\":[\"" + FuseWarning + "\"],\"report\":"));
  EXPECT_THAT(Err, HasSubstr("karven-cli: COM5: " + FuseWarning + "\n"));
}

// A board without a warning has no such field, and a run of several boards
// gives each its own.
TEST_F(TCliTest, OnlyTheBoardThatWarnedHasWarnings) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(30));
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--port", "COM5", "--json"}), 0) << Err;
  const std::string com1 = Out.substr(0, Out.find('\n'));
  EXPECT_THAT(com1, HasSubstr("\"port\":\"COM1\""));
  EXPECT_THAT(com1, Not(HasSubstr("warnings")));
  EXPECT_THAT(Out.substr(com1.size()), HasSubstr(",\"warnings\":[\"" + FuseWarning + "\"]"));
  EXPECT_THAT(Err, Not(HasSubstr("COM1: Warning")));
}
}  // namespace
