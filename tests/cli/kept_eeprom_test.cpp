// program --keep-eeprom stopped at each phase and run again, as a
// technician or a bench would, on the simulated ports: in no step is the
// board's EEPROM gone from both the board and every saved copy, and every
// stop after the erase names the copy and the command that writes it back.

#include "tests/cli/cli_fixture.h"
#include "tests/support/pasted_command.h"
#include "tests/support/saved_copies.h"

#include "engine/files/eeprom_file.h"
#include "engine/protocol/write_timing.h"
#include "sim/sim_backend.h"
#include "tests/support/hex_text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// What a device keeps: a serial number, calibration, settings.
std::vector<std::uint8_t> DeviceData(std::uint8_t seed) {
  std::vector<std::uint8_t> data(512, 0xFF);
  for (std::size_t i = 0; i < 48; ++i) data[i] = static_cast<std::uint8_t>(seed + i);
  data[300] = 0x00;
  return data;
}

class TKeptEepromTest : public TCliTest {
protected:
  TAvrTarget& Com1() { return Environment.Target("COM1"); }

  std::string Program() { return WriteFile("firmware.hex", ProgramHex(64)); }
  // The copy of a run on `port` by the name its rule gives (the simulated
  // environment's time is fixed).
  std::string CopyOf(const std::string& port) const {
    return PathOf("firmware.hex") + "." + port + ".20260102T030405Z.eeprom.hex";
  }

  std::vector<std::string> Copies() const { return SavedCopies(Folder.Path()); }

  static std::vector<std::uint8_t> Bytes(const std::string& name) {
    const TEepromFileResult loaded = LoadEepromFile(name, 512);
    std::vector<std::uint8_t> bytes;
    if (loaded.Ok())
      for (const auto& b : loaded.Image.Bytes) bytes.push_back(b.value_or(0xFF));
    return bytes;
  }

  // The promise of keeping: the device's bytes are in the board or in a
  // saved copy, whatever step the runs have come to.
  void ExpectNotLost(const std::vector<std::uint8_t>& data, TAvrTarget& board, const std::string& step) {
    if (board.Eeprom() == data) return;
    for (const std::string& copy : Copies())
      if (Bytes(copy) == data) return;
    ADD_FAILURE() << "the EEPROM is gone from the board and every copy after " << step;
  }

  // The run stops when the clock has seen the nth sleep of `ms`.
  void StopAt(const std::string& port, int ms, int nth) {
    TSteppedClock& clock = Environment.Rig(port).Clock;
    clock.ByteWritesSeen = 0;
    clock.ActOnSleepsOf = ms;
    clock.ActAtByteWrite = nth;
    clock.Act = [this] { Stop = true; };
  }
  // The board's port fails at the nth sleep of `ms`, as a pulled cable
  // would: unlike a stop, which ends every board of the run, it ends this
  // one's alone.
  void PortFailsAt(const std::string& port, int ms, int nth) {
    StopAt(port, ms, nth);
    Environment.Rig(port).Clock.Act = [this, port] {
      Environment.Rig(port).Ports.Backend->FailNth(1, 5, TSimOpKind::SetRTS);
    };
  }
  void NoStop(const std::string& port) {
    Stop = false;
    Environment.Rig(port).Clock.ActAtByteWrite = -1;
  }
};

struct TStopPhase {
  const char* Name;
  int SleepMs;  // the sleep at which the stop comes: 100 the levels and the erase, 5 a flash byte, the longest write
                // time an EEPROM byte
  int Nth;
  bool AfterTheErase;
};

void PrintTo(const TStopPhase& c, std::ostream* os) { *os << c.Name; }

class StoppedAndRunAgain : public TKeptEepromTest, public ::testing::WithParamInterface<TStopPhase> {};

TEST_P(StoppedAndRunAgain, NeverLosesTheEepromAndEndsWithItBackInTheBoard) {
  const std::vector<std::uint8_t> data = DeviceData(0xA0);
  Com1().SetEeprom(data);
  const std::string file = Program();
  const std::vector<std::string> program{"program",       file,    "--port",         "COM1",
                                         "--keep-eeprom", "--log", PathOf("run.log")};

  StopAt("COM1", GetParam().SleepMs, GetParam().Nth);
  ASSERT_EQ(Run(program), 130) << Err;
  ExpectNotLost(data, Com1(), "the stop");
  NoStop("COM1");
  if (!GetParam().AfterTheErase) {
    EXPECT_EQ(Com1().EraseCount(), 0);
  } else {
    // The stop names the copy and how to write it back: on standard error
    // and in the log line.
    const std::string writeBack = "karven-cli program --eeprom " + CopyOf("COM1") + " --port COM1";
    EXPECT_THAT(Err, HasSubstr("COM1: Stopped by Ctrl+C; EEPROM not written back: it is saved in " + CopyOf("COM1")));
    EXPECT_THAT(Err, HasSubstr(writeBack));
    EXPECT_THAT(ReadFile("run.log"), HasSubstr(writeBack));

    // Run again as anyone would: the erased EEPROM is not saved over the
    // copy, and nothing is erased.
    const int erases = Com1().EraseCount();
    EXPECT_EQ(Run(program), 3);
    EXPECT_THAT(Err, HasSubstr("Nothing was erased."));
    EXPECT_THAT(Err, HasSubstr(writeBack));
    EXPECT_EQ(Com1().EraseCount(), erases);
    ExpectNotLost(data, Com1(), "the second run");

    // The command it names.
    ASSERT_EQ(Run({"program", "--eeprom", CopyOf("COM1"), "--port", "COM1"}), 0) << Err;
    EXPECT_EQ(Com1().Eeprom(), data);
  }
  // And the update once more: it finds the copy's bytes in the board,
  // takes that as the copy confirmed, and ends with nothing left waiting.
  ASSERT_EQ(Run(program), 0) << Err;
  EXPECT_EQ(Com1().Eeprom(), data);
  EXPECT_EQ(FlashWords(Com1(), 64), ProgramWords(64));
  EXPECT_THAT(Copies(), IsEmpty());
}

const TStopPhase StopPhases[] = {
    {"BeforeTheErase", 100, 2, false},     // in the sync's level 1
    {"RightAfterTheErase", 100, 3, true},  // in the erase's wait: seen at the first word
    {"DuringTheFlashWrite", 5, 20, true},
    {"DuringTheWriteBack", LongestWriteMs, 20, true},  // half of the kept bytes are back
};

INSTANTIATE_TEST_SUITE_P(Phases, StoppedAndRunAgain, ::testing::ValuesIn(StopPhases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The command a stop prints, pasted into the shell as it is, writes the copy
// back into the same board, whatever the program file's name holds; after
// a run on the simulated ports it asks for them too.
TEST_F(TKeptEepromTest, TheCommandAStopPrintsWritesTheCopyBackWhenPasted) {
  if (!PasteIntoShell("true", "karven-cli")) GTEST_SKIP() << "no POSIX shell on this system";
  const std::vector<std::uint8_t> data = DeviceData(0x5C);
  Com1().SetEeprom(data);
  const std::string file = WriteFile("fw $(touch X) \"q\" \\x {1,2} \xE9.hex", ProgramHex(64));
  StopAt("COM1", 5, 20);  // in the flash write, after the erase
  ASSERT_EQ(Run({"--sim", "program", file, "--port", "COM1", "--keep-eeprom"}), 130) << Err;
  const std::size_t at = Err.find("karven-cli program --eeprom");
  ASSERT_NE(at, std::string::npos) << Err;
  const std::string command = Err.substr(at, Err.find('\n', at) - at);
  EXPECT_THAT(command, ::testing::EndsWith(" --port COM1 --sim"));

  const std::optional<TPastedCommand> pasted = PasteIntoShell(command, "karven-cli");
  ASSERT_TRUE(pasted && pasted->Ran) << command;
  EXPECT_THAT(pasted->Made, IsEmpty()) << command;
  NoStop("COM1");
  ASSERT_EQ(Run(pasted->Arguments), 0) << Err;
  EXPECT_EQ(Com1().Eeprom(), data);
}

TEST_F(TKeptEepromTest, ASuccessSaysTheEepromWasSavedAndRestoredAndLeavesNoCopy) {
  Com1().SetEeprom(DeviceData(0x10));
  ASSERT_EQ(Run({"program", Program(), "--port", "COM1", "--keep-eeprom", "--log", PathOf("run.log")}), 0) << Err;
  EXPECT_THAT(Out, HasSubstr("COM1: EEPROM saved: 512 bytes\n"));
  EXPECT_THAT(Out, HasSubstr("COM1: EEPROM restored\n"));
  EXPECT_THAT(Out, HasSubstr("COM1: OK; EEPROM saved: 512 bytes, EEPROM restored\n"));
  EXPECT_THAT(ReadFile("run.log"), HasSubstr("\tOK EEPROM saved: 512 bytes, EEPROM restored\n"));
  EXPECT_THAT(Copies(), IsEmpty());
  // The EEPROM's progress counts bytes, and ends full: the write-back's
  // gauge counts the 49 bytes it writes, not their addresses up to 300.
  EXPECT_THAT(Out, HasSubstr("COM1: Reading EEPROM... 100% (512/512 bytes)\n"));
  EXPECT_THAT(Out, HasSubstr("COM1: Writing EEPROM... 100% (49/49 bytes)\n"));
  EXPECT_THAT(Out, Not(HasSubstr("EEPROM... 0% (1/49 words)")));
}

TEST_F(TKeptEepromTest, ProgramEepromCountsTheBytesItWritesToTheEnd) {
  Com1().SetEeprom(std::vector<std::uint8_t>(512, 0x42));
  // Sixteen bytes to write at the start, and bytes given further on that
  // the controller holds already.
  const std::string file = WriteFile("data.eep", HexData(0x0000, std::vector<std::uint8_t>(16, 0x17)) +
                                                     HexData(0x0100, std::vector<std::uint8_t>(16, 0x42)) + HexEnd());
  ASSERT_EQ(Run({"program", "--eeprom", file, "--port", "COM1"}), 0) << Err;
  EXPECT_THAT(Out, HasSubstr("COM1: Writing EEPROM... 100% (16/16 bytes)\n"));
  ASSERT_EQ(Run({"verify", "--eeprom", file, "--port", "COM1"}), 0) << Err;
  EXPECT_THAT(Out, HasSubstr("COM1: Reading EEPROM... 100% (32/32 bytes)\n"));
}

TEST_F(TKeptEepromTest, TwoBoardsOnOneFileAtOnceKeepEachItsOwnCopyAndGetEachItsOwnBack) {
  // COM3's 90S8535 unlocked by a first update, then given data of its own.
  TAvrTarget& com3 = Environment.Target("COM3");
  ASSERT_EQ(Run({"program", Program(), "--port", "COM3"}), 0) << Err;
  Com1().SetEeprom(DeviceData(0x20));
  com3.SetEeprom(DeviceData(0x60));
  PortFailsAt("COM1", 5, 20);
  PortFailsAt("COM3", 5, 20);
  const std::vector<std::string> both{"program", Program(), "--port", "COM1", "--port", "COM3", "--keep-eeprom"};
  ASSERT_EQ(Run(both), 4);
  EXPECT_THAT(Err, HasSubstr("COM3: EscapeCommFunction function failed (error 5)"));
  EXPECT_THAT(Err, HasSubstr("EEPROM not written back: it is saved in " + CopyOf("COM3")));
  NoStop("COM1");
  NoStop("COM3");
  EXPECT_EQ(Bytes(CopyOf("COM1")), DeviceData(0x20));
  EXPECT_EQ(Bytes(CopyOf("COM3")), DeviceData(0x60));

  // Each board is refused with its own copy named, and takes its own back.
  EXPECT_EQ(Run(both), 3);
  EXPECT_THAT(Err, HasSubstr("COM1: EEPROM Error! The controller's EEPROM is erased"));
  EXPECT_THAT(Err, HasSubstr("--eeprom " + CopyOf("COM1") + " --port COM1"));
  EXPECT_THAT(Err, HasSubstr("--eeprom " + CopyOf("COM3") + " --port COM3"));
  for (const std::string port : {"COM1", "COM3"})
    ASSERT_EQ(Run({"program", "--eeprom", CopyOf(port), "--port", port}), 0) << Err;
  ASSERT_EQ(Run(both), 0) << Err;
  EXPECT_EQ(Com1().Eeprom(), DeviceData(0x20));
  EXPECT_EQ(com3.Eeprom(), DeviceData(0x60));
  EXPECT_THAT(Copies(), IsEmpty());
}

TEST_F(TKeptEepromTest, ABlankBoardAfterAnotherBoardsStopIsNotGivenThatBoardsEeprom) {
  Com1().SetEeprom(DeviceData(0x30));
  StopAt("COM1", 5, 20);
  ASSERT_EQ(Run({"program", Program(), "--port", "COM1", "--keep-eeprom"}), 130);
  NoStop("COM1");
  // Another board, blank, on the same bench.
  Com1().SetEeprom(std::vector<std::uint8_t>(512, 0xFF));
  EXPECT_EQ(Run({"program", Program(), "--port", "COM1", "--keep-eeprom"}), 3);
  EXPECT_THAT(Err, HasSubstr("If it is not, move that file out of the folder first."));
  EXPECT_EQ(Com1().Eeprom(), std::vector<std::uint8_t>(512, 0xFF));
  EXPECT_EQ(Bytes(CopyOf("COM1")), DeviceData(0x30));

  std::filesystem::create_directory(PathOf("set-aside"));
  std::filesystem::rename(CopyOf("COM1"), PathOf("set-aside/copy.hex"));
  ASSERT_EQ(Run({"program", Program(), "--port", "COM1", "--keep-eeprom"}), 0) << Err;
  EXPECT_EQ(Com1().Eeprom(), std::vector<std::uint8_t>(512, 0xFF));
}

// A blank board stopped in the flash leaves a copy of an erased EEPROM,
// which an erased EEPROM holds whole: the board stopped after it must still
// get its own copy named, not 0xFF written back.
TEST_F(TKeptEepromTest, ABlankBoardsCopyDoesNotHideTheCopyOfTheBoardStoppedAfterIt) {
  const std::vector<std::string> program{"program", Program(), "--port", "COM1", "--keep-eeprom"};
  Com1().SetEeprom(std::vector<std::uint8_t>(512, 0xFF));
  StopAt("COM1", 5, 20);
  ASSERT_EQ(Run(program), 130);
  NoStop("COM1");
  Com1().SetEeprom(DeviceData(0x50));
  StopAt("COM1", 5, 20);
  ASSERT_EQ(Run(program), 130);
  NoStop("COM1");
  // The same second: the second board's copy takes the next number.
  const std::string second = PathOf("firmware.hex") + ".COM1.20260102T030405Z-2.eeprom.hex";
  EXPECT_THAT(Err, HasSubstr("EEPROM not written back: it is saved in " + second));

  EXPECT_EQ(Run(program), 3);
  EXPECT_THAT(Err, HasSubstr("--eeprom " + second + " --port COM1"));
  EXPECT_THAT(Err, HasSubstr("Nothing was erased."));
  EXPECT_THAT(Out, Not(HasSubstr("EEPROM restored")));
  ExpectNotLost(DeviceData(0x50), Com1(), "the run again");
  ASSERT_EQ(Run({"program", "--eeprom", second, "--port", "COM1"}), 0) << Err;
  ASSERT_EQ(Run(program), 0) << Err;
  EXPECT_EQ(Com1().Eeprom(), DeviceData(0x50));
  EXPECT_THAT(Copies(), IsEmpty());
}

// A new build is the likeliest retry: the copy of the update with the old
// one is named all the same.
TEST_F(TKeptEepromTest, ARetryWithANewBuildNamesTheCopyOfTheOldOne) {
  Com1().SetEeprom(DeviceData(0x70));
  const std::string old = WriteFile("fw-1.2.hex", ProgramHex(64));
  StopAt("COM1", 5, 20);
  ASSERT_EQ(Run({"program", old, "--port", "COM1", "--keep-eeprom"}), 130);
  NoStop("COM1");
  const std::string copy = old + ".COM1.20260102T030405Z.eeprom.hex";

  const std::vector<std::string> retry{"program", WriteFile("fw-1.3.hex", ProgramHex(64, 0x4321)), "--port", "COM1",
                                       "--keep-eeprom"};
  const int erases = Com1().EraseCount();
  EXPECT_EQ(Run(retry), 3);
  EXPECT_THAT(Err, HasSubstr("--eeprom " + copy + " --port COM1"));
  EXPECT_THAT(Err, HasSubstr("Nothing was erased."));
  EXPECT_EQ(Com1().EraseCount(), erases);
  ASSERT_EQ(Run({"program", "--eeprom", copy, "--port", "COM1"}), 0) << Err;
  ASSERT_EQ(Run(retry), 0) << Err;
  EXPECT_THAT(Out, HasSubstr("EEPROM copy confirmed and removed: " + copy));
  EXPECT_EQ(Com1().Eeprom(), DeviceData(0x70));
  EXPECT_EQ(FlashWords(Com1(), 64), ProgramWords(64, 0x4321));
  EXPECT_THAT(Copies(), IsEmpty());
}

TEST_F(TKeptEepromTest, AnUnreadableCopyIsNamedWithoutAWriteBackCommandThatWouldRefuseIt) {
  Com1().SetEeprom(DeviceData(0x80));
  const std::vector<std::string> program{"program", Program(), "--port", "COM1", "--keep-eeprom"};
  StopAt("COM1", 5, 20);
  ASSERT_EQ(Run(program), 130);
  NoStop("COM1");
  WriteFile("firmware.hex.COM1.20260102T030405Z.eeprom.hex", ":10000000 cut short\n");
  EXPECT_EQ(Run(program), 3);
  EXPECT_THAT(Err, HasSubstr("that copy cannot be read: " + CopyOf("COM1")));
  EXPECT_THAT(Err, HasSubstr("Nothing was erased."));
  EXPECT_THAT(Err, Not(HasSubstr("--eeprom")));
  EXPECT_THAT(Err, Not(HasSubstr("To write it back")));
}

TEST_F(TKeptEepromTest, LosingTheEepromOfALockedControllerLeavesATraceEvenWhenQuiet) {
  ASSERT_EQ(Run({"program", Program(), "--port", "COM3", "--keep-eeprom", "--lose-eeprom", "--quiet", "--log",
                 PathOf("run.log")}),
            0)
      << Err;
  EXPECT_THAT(Err, HasSubstr("karven-cli: COM3: EEPROM lost: the controller was locked\n"));
  EXPECT_THAT(ReadFile("run.log"), HasSubstr("\tOK EEPROM lost: the controller was locked\n"));
}

TEST_F(TKeptEepromTest, ProgramEepromOnAControllerWhoseLockBitsRefuseWritesSaysSoAndWritesNothing) {
  TAvrTarget& com8 = Environment.Target("COM9");
  com8.SetEeprom({0x11, 0x22});
  const std::string file = WriteFile("data.eep", HexData(0x0000, {0x33, 0x44}) + HexEnd());
  EXPECT_EQ(Run({"program", "--eeprom", file, "--port", "COM9"}), 6);
  EXPECT_THAT(Err, HasSubstr("COM9: EEPROM Error! The controller's lock bits are in mode 2"));
  EXPECT_THAT(Err, HasSubstr("Nothing was written."));
  EXPECT_THAT(Err, Not(HasSubstr("does not read back")));
  EXPECT_EQ(com8.Eeprom()[0], 0x11);
}

// A program from standard input has no folder: its copy goes to the working
// folder under a name nobody takes for an option.
TEST_F(TKeptEepromTest, AProgramFromStandardInputSavesUnderANameOfItsOwnInTheWorkingFolder) {
  Com1().SetEeprom(DeviceData(0x40));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(Folder.Path());
  const int savedStdin = dup(0);
  const int input = open(Program().c_str(), O_RDONLY);
  dup2(input, 0);
  close(input);
  StopAt("COM1", 5, 20);
  const int code = Run({"program", "-", "--port", "COM1", "--keep-eeprom"});
  dup2(savedStdin, 0);
  close(savedStdin);
  NoStop("COM1");
  const std::string copy = "standard-input.COM1.20260102T030405Z.eeprom.hex";
  EXPECT_EQ(code, 130);
  EXPECT_THAT(Err, HasSubstr("karven-cli program --eeprom " + copy + " --port COM1"));
  EXPECT_EQ(Run({"program", "--eeprom", copy, "--port", "COM1"}), 0) << Err;
  std::filesystem::current_path(before);
  EXPECT_EQ(Com1().Eeprom(), DeviceData(0x40));
  EXPECT_FALSE(std::filesystem::exists(Folder / "-.eeprom.hex"));
}

}  // namespace
