// What a production line relies on: several boards at once, each with its
// own result, the log line of every board, and a clean stop on Ctrl+C.

#include "tests/cli/cli_fixture.h"

#include "app/cli/sha256.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <tuple>

namespace {
using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST_F(TCliTest, TwoBoardsAreProgrammedAtTheSameTimeEachWithItsResult) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(64));
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--port", "COM3"}), 0) << Err;
  EXPECT_EQ(FlashWords(Environment.Target("COM1"), 64), ProgramWords(64));
  EXPECT_EQ(FlashWords(Environment.Target("COM3"), 64), ProgramWords(64));

  // A failing board fails alone; the exit code is the first failure's.
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--port", "COM4", "--port", "COM7"}), 5);
  EXPECT_THAT(Out, HasSubstr("COM1: OK\n"));
  EXPECT_THAT(Err, HasSubstr("COM4: Sync Error: FFFFFFFF\n"));
  EXPECT_THAT(Err, HasSubstr("COM7: Unknown Controller! 1E9101\n"));
}

TEST_F(TCliTest, TheLogGetsOneLinePerBoardAndRun) {
  const std::string hex = ProgramHex(20);
  const std::string file = WriteFile("firmware.hex", hex);
  const std::string log = PathOf("line.log");
  const std::string sha = Sha256Hex(hex);
  ASSERT_EQ(Run({"program", file, "--port", "COM1", "--port", "COM4", "--log", log}), 5);
  ASSERT_EQ(Run({"verify", file, "--port", "COM1", "--log", log}), 0);
  EXPECT_EQ(ReadFile("line.log"),
            std::string(TSimEnvironment::Time) + "\tCOM1\t90S8515\t" + file + "\t" + sha + "\t20\tOK\n" +  //
                TSimEnvironment::Time + "\tCOM4\t-\t" + file + "\t" + sha + "\t-\tERROR 5 Sync Error: FFFFFFFF\n" +
                TSimEnvironment::Time + "\tCOM1\t90S8515\t" + file + "\t" + sha + "\t20\tOK\n");
}

TEST_F(TCliTest, ALogThatCannotBeWrittenStopsTheRunBeforeAnyBoard) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(4));
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--log", PathOf("no/folder/line.log")}), 3);
  EXPECT_THAT(Err, HasSubstr("cannot append to the log"));
  EXPECT_EQ(Environment.Target("COM1").InstructionCount(), 0);
}

TEST_F(TCliTest, CtrlCInAWriteStopsAtTheNextWordWithLevelZeroAndThePortClosed) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(200));
  TSteppedClock& clock = Environment.Rig("COM1").Clock;
  // Two byte writes a word: the low byte of word 50 is being written.
  clock.ActAtByteWrite = 101;
  clock.Act = [this] { Stop = true; };
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--log", PathOf("line.log")}), 130);

  const std::vector<std::uint16_t> flash = FlashWords(Environment.Target("COM1"), 200);
  const std::vector<std::uint16_t> program = ProgramWords(200);
  EXPECT_EQ(std::vector<std::uint16_t>(flash.begin(), flash.begin() + 51),
            std::vector<std::uint16_t>(program.begin(), program.begin() + 51));
  EXPECT_EQ(flash[51], 0xFFFF);
  const TSimBackend& backend = *Environment.Rig("COM1").Ports.Backend;
  EXPECT_EQ(backend.OpenPort(), "");
  EXPECT_FALSE(backend.Outputs().DTR);
  EXPECT_FALSE(backend.Outputs().RTS);
  EXPECT_TRUE(backend.Outputs().Break);
  EXPECT_THAT(Err, HasSubstr("COM1: Stopped by Ctrl+C"));
  EXPECT_THAT(ReadFile("line.log"), HasSubstr("\tERROR 130 Stopped by Ctrl+C\n"));
}

// SIGTERM and SIGHUP stop as Ctrl+C does; the board's result, the log and
// the exit status name the one that came.
TEST_F(TCliTest, EachStopRequestIsNamedInTheResultTheLogAndTheExitStatus) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(40));
  for (const auto& [cause, code, text] : {std::tuple{TStopCause::Terminate, 143, "Stopped by SIGTERM"},
                                          std::tuple{TStopCause::Hangup, 129, "Stopped by SIGHUP"},
                                          std::tuple{TStopCause::Interrupt, 130, "Stopped by Ctrl+C"}}) {
    Stop = false;
    Cause = cause;
    TSteppedClock& clock = Environment.Rig("COM1").Clock;
    clock.ByteWritesSeen = 0;
    clock.ActAtByteWrite = 11;
    clock.Act = [this] { Stop = true; };
    EXPECT_EQ(Run({"program", file, "--port", "COM1", "--log", PathOf("line.log")}), code) << text;
    EXPECT_THAT(Err, HasSubstr(std::string("COM1: ") + text));
    EXPECT_THAT(ReadFile("line.log"), HasSubstr("\tERROR " + std::to_string(code) + " " + text + "\n"));
  }
}

TEST_F(TCliTest, PlainOutputHasALineAtEachStepAndEveryTenthOfTheWay) {
  ASSERT_EQ(Run({"program", WriteFile("firmware.hex", ProgramHex(101)), "--port", "COM1"}), 0);
  EXPECT_EQ(Out.find('\x1b'), std::string::npos);
  // What the write will take comes before the erase, while the user can
  // still choose another link.
  // Whatever the number, as one or more digits; no regular expression, since
  // GoogleTest's on Windows knows no character classes.
  const std::string expected = "COM1: Expected time: about ";
  const std::size_t at = Out.find(expected);
  ASSERT_NE(at, std::string::npos) << Out;
  const std::size_t digits = at + expected.size();
  std::size_t end = digits;
  while (end < Out.size() && std::isdigit(static_cast<unsigned char>(Out[end]))) ++end;
  EXPECT_GT(end, digits) << Out;
  EXPECT_THAT(Out.substr(end), AnyOf(StartsWith(" second over this port\nCOM1: Erasing Controller...\n"),
                                     StartsWith(" seconds over this port\nCOM1: Erasing Controller...\n")));
  EXPECT_THAT(Out, HasSubstr("COM1: Writing program memory...\nCOM1: Writing program memory... 10% (11/101 words)\n"));
  EXPECT_THAT(Out, HasSubstr("COM1: Writing program memory... 50% (51/101 words)\n"));
  EXPECT_THAT(Out, HasSubstr("COM1: Writing program memory... 100% (101/101 words)\nCOM1: OK\n"));
  EXPECT_EQ(std::count(Out.begin(), Out.end(), '\n'), 1 + 1 + 1 + 10 + 1) << Out;
}

TEST_F(TCliTest, OnATerminalEachBoardHasABarRedrawnInPlace) {
  ASSERT_EQ(Run({"program", WriteFile("firmware.hex", ProgramHex(101)), "--port", "COM1", "--port", "COM3"}, true), 0);
  // Both rows are redrawn from the first: two lines up, each cleared.
  EXPECT_THAT(Out, HasSubstr("\x1b[2A\r\x1b[2K"));
  EXPECT_THAT(Out, HasSubstr("[############............]  50%  51/101 words"));
  EXPECT_THAT(Out, HasSubstr(" elapsed "));
  EXPECT_THAT(Out, HasSubstr(" left"));
  const std::size_t last = Out.rfind("\x1b[2A");
  EXPECT_THAT(Out.substr(last), HasSubstr("COM1    90S8515  OK\n\r\x1b[2KCOM3    90S8535  OK\n"));
}

}  // namespace
