// The four board commands against the simulated ports, with the exit code
// of every class of failure.

#include "tests/cli/cli_fixture.h"

#include "tests/support/hex_text.h"
#include "tests/support/object_file_writer.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {
using ::testing::HasSubstr;

TEST_F(TCliTest, InfoTellsSignatureControllerFlashAndLockWithoutErasing) {
  EXPECT_EQ(Run({"info", "--port", "COM1"}), 0) << Err;
  EXPECT_EQ(Out,
            "COM1: OK\nCOM1:\n  Signature:  1E9301\n  Controller: 90S8515\n  Flash:      4096 words (8192 bytes)\n  "
            "Locked:     no\n"
            "  Lock bits:  mode 1 or 2 (this controller cannot tell which)\n");

  EXPECT_EQ(Run({"info", "--port", "COM3"}), 6);
  EXPECT_THAT(Out, HasSubstr("  Signature:  000102\n  Locked:     yes"));
  EXPECT_THAT(Err, HasSubstr("COM3: Locked controller! 000102"));
  EXPECT_EQ(Environment.Target("COM3").EraseCount(), 0);
  EXPECT_TRUE(Environment.Target("COM3").Locked());

  EXPECT_EQ(Run({"info", "--port", "COM4"}), 5);
  EXPECT_THAT(Err, HasSubstr("COM4: Sync Error: FFFFFFFF"));
  // What a port with nothing on it reads is no signature.
  EXPECT_EQ(Out, "COM4: Sync Error: FFFFFFFF\nCOM4:\n  No controller answered.\n");
  EXPECT_EQ(Run({"info", "--port", "COM7"}), 6);
  EXPECT_THAT(Err, HasSubstr("COM7: Unknown Controller! 1E9101"));
}

// The demo's ATmega8515 leaves the factory with its AT90S8515 compatibility
// fuse off: info shows the fuses and says so, an update says so before the
// erase and runs all the same; no fuse is ever written.
TEST_F(TCliTest, AnAtmegaShowsItsFusesAndTheCompatibilityWarning) {
  EXPECT_EQ(Run({"info", "--port", "COM5"}), 0) << Err;
  EXPECT_THAT(Out, HasSubstr("  Signature:  1E9306\n  Controller: ATmega8515\n  Flash:      4096 words (8192 bytes)\n"));
  EXPECT_THAT(Out, HasSubstr("  Fuses: low E1, high D9; calibration "));
  EXPECT_THAT(Out, HasSubstr("  Warning: S8515C is not programmed: the ATmega8515 does not run as an AT90S8515"));

  const std::string file = WriteFile("firmware.hex", ProgramHex(300));
  EXPECT_EQ(Run({"program", file, "--port", "COM5"}), 0) << Err;
  EXPECT_THAT(Out + Err, HasSubstr("Warning: S8515C is not programmed"));
  EXPECT_EQ(FlashWords(Environment.Target("COM5"), 301), [] {
    auto words = ProgramWords(300);
    words.push_back(0xFFFF);
    return words;
  }());
  EXPECT_EQ(Run({"verify", file, "--port", "COM5"}), 0) << Err;
  EXPECT_EQ(Environment.Target("COM5").FuseWrites(), 0);
  EXPECT_EQ(Environment.Target("COM5").Misuses(), 0);
}

TEST_F(TCliTest, ProgramWritesTheFileAndEndsAtLevelZeroWithThePortClosed) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(100));
  EXPECT_EQ(Run({"program", file, "--port", "COM1"}), 0) << Err;
  EXPECT_EQ(FlashWords(Environment.Target("COM1"), 101), [] {
    auto words = ProgramWords(100);
    words.push_back(0xFFFF);
    return words;
  }());
  const TSimBackend& backend = *Environment.Rig("COM1").Ports.Backend;
  EXPECT_EQ(backend.OpenPort(), "");
  EXPECT_FALSE(backend.Outputs().DTR);
  EXPECT_FALSE(backend.Outputs().RTS);
  EXPECT_TRUE(backend.Outputs().Break);
  EXPECT_THAT(Out, HasSubstr("COM1: OK"));
}

TEST_F(TCliTest, ProgramWithFastGoesOverTheFastLink) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(40));
  TSimBackend& backend = *Environment.Rig("COM1").Ports.Backend;
  backend.SetLogging(true);
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--fast"}), 0) << Err;
  EXPECT_EQ(FlashWords(Environment.Target("COM1"), 40), ProgramWords(40));
  const auto log = backend.Log();
  EXPECT_TRUE(
      std::any_of(log.begin(), log.end(), [](const TSimOp& op) { return op.Kind == TSimOpKind::SetDTRAndRTS; }));
  EXPECT_EQ(Run({"verify", file, "--port", "COM1"}), 0) << Err;
}

TEST_F(TCliTest, ProgramWithFtdiGoesOverTheAdapterAndRefusesAPortWithoutOne) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(40));
  const TSimFt232r& adapter = *Environment.Rig("COM1").Ports.Com1Adapter;
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--ftdi"}), 0) << Err;
  EXPECT_EQ(FlashWords(Environment.Target("COM1"), 40), ProgramWords(40));
  EXPECT_GT(adapter.Transfers(), 0u);
  EXPECT_TRUE(adapter.SerialDriverAttached());
  EXPECT_EQ(Run({"verify", file, "--port", "COM1"}), 0) << Err;

  EXPECT_EQ(Run({"program", file, "--port", "COM3", "--ftdi"}), 4);
  EXPECT_THAT(Err, HasSubstr("COM3: FTDI link not available!"));
  EXPECT_EQ(Environment.Target("COM3").InstructionCount(), 0);
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--ftdi", "--fast"}), 2);
}

TEST_F(TCliTest, ProgramTakesObjectFilesAsTheWindowDoes) {
  TObjectFileWriter().Word(0, 0xBEEF).Word(2, 0x1234).WriteTo(Folder / "prog.obj");
  EXPECT_EQ(Run({"program", PathOf("prog.obj"), "--port", "COM1"}), 0) << Err;
  EXPECT_EQ(FlashWords(Environment.Target("COM1"), 3), (std::vector<std::uint16_t>{0xBEEF, 0xFFFF, 0x1234}));
}

TEST_F(TCliTest, ProgramUnlocksALockedControllerAsTheUpdateDoes) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(8));
  EXPECT_EQ(Run({"program", file, "--port", "COM3"}), 0) << Err;
  EXPECT_EQ(FlashWords(Environment.Target("COM3"), 8), ProgramWords(8));
}

struct TFailureCase {
  const char* Name;
  const char* Port;
  int Code;
  const char* Says;
};

class ProgramFailureTest : public TCliTest, public ::testing::WithParamInterface<TFailureCase> {
protected:
  // The file each case programs: good unless the case is about the file.
  std::string FileFor(const std::string& name) {
    if (name == "broken HEX file") return WriteFile("bad.hex", HexData(0, {1, 2}) + ":0100000001FF\n" + HexEnd());
    if (name == "file larger than the flash") return WriteFile("big.hex", HexData(0x2000, {1, 2}) + HexEnd());
    if (name == "short object file") return WriteFile("short.obj", std::string("\0\0\0", 3));
    return WriteFile("good.hex", ProgramHex(16));
  }
};

TEST_P(ProgramFailureTest, EndsWithTheClassExitCodeAndTheUpdatesText) {
  const TFailureCase& c = GetParam();
  if (std::string(c.Name) == "byte that reads back different") Environment.Target("COM1").SetStuckLow(10, 0x01);
  EXPECT_EQ(Run({"program", FileFor(c.Name), "--port", c.Port}), c.Code);
  EXPECT_THAT(Err, HasSubstr(std::string(c.Port) + ": " + c.Says));
  EXPECT_EQ(Environment.Rig(c.Port).Ports.Backend->OpenPort(), "");
  // A file that cannot be programmed is refused before the board is reset.
  if (c.Code == 3) {
    EXPECT_EQ(Environment.Rig(c.Port).Ports.Backend->OperationCount(), 0u) << c.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, ProgramFailureTest,
    ::testing::Values(TFailureCase{"broken HEX file", "COM1", 3, "HEX-Error line 2: checksum FF should be FE"},
                      TFailureCase{"short object file", "COM1", 3, "I/O-Error #100"},
                      TFailureCase{"port held by another program", "COM6", 4, "Unable to open com port (error 5)"},
                      TFailureCase{"nothing attached", "COM4", 5, "Sync Error: FFFFFFFF"},
                      TFailureCase{"loop-back plug", "COM2", 5, "Sync Error: "},
                      TFailureCase{"unknown controller", "COM7", 6, "Unknown Controller! 1E9101"},
                      TFailureCase{"locked for ever", "COM8", 6, "Unknown Controller! 000102"},
                      TFailureCase{"file larger than the flash", "COM1", 7, "File too large! 4097 / 4096 Words"},
                      TFailureCase{"byte that reads back different", "COM1", 8, "Write Error!"}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(TCliTest, VerifyComparesWithoutErasingAndNamesTheFirstDifferingWords) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(40));
  ASSERT_EQ(Run({"program", file, "--port", "COM1"}), 0) << Err;
  TAvrTarget& target = Environment.Target("COM1");
  const int erases = target.EraseCount();
  EXPECT_EQ(Run({"verify", file, "--port", "COM1"}), 0) << Err;

  std::vector<std::uint8_t> flash = target.Flash();
  flash[2 * 3] ^= 0x01;
  flash[2 * 30 + 1] = 0x00;
  target.SetFlash(flash);
  const int instructions = target.InstructionCount();
  EXPECT_EQ(Run({"verify", file, "--port", "COM1"}), 8);
  const auto words = ProgramWords(40);
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "  word 0003: controller %04X, file %04X\n  word 001E: controller %04X, file %04X\n",
                words[3] ^ 0x0001u, unsigned{words[3]}, words[30] & 0x00FFu, unsigned{words[30]});
  EXPECT_THAT(Out, HasSubstr(expected));
  EXPECT_THAT(Err, HasSubstr("COM1: 2 of 40 words differ"));
  EXPECT_EQ(target.EraseCount(), erases);
  // Programming Enable, the signature read twice and two reads a word: nothing written.
  EXPECT_EQ(target.InstructionCount() - instructions, 1 + 2 * 3 + 2 * 40);
}

TEST_F(TCliTest, VerifyAndReadRefuseALockedControllerAndLeaveItLocked) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(4));
  EXPECT_EQ(Run({"verify", file, "--port", "COM3"}), 6);
  EXPECT_THAT(Err, HasSubstr("Locked controller! 000102: its flash cannot be read"));
  EXPECT_EQ(Run({"read", PathOf("out.hex"), "--port", "COM3"}), 6);
  EXPECT_THAT(Err, HasSubstr("Locked controller!"));
  EXPECT_TRUE(Environment.Target("COM3").Locked());
  EXPECT_EQ(Environment.Target("COM3").EraseCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(Folder / "out.hex"));
}

TEST_F(TCliTest, VerifyOfAFileLargerThanTheFlashIsTooLarge) {
  EXPECT_EQ(Run({"verify", WriteFile("big.hex", HexData(0x2000, {1}) + HexEnd()), "--port", "COM1"}), 7);
}

// read, then verify and program from what it wrote: the file is the flash.
TEST_F(TCliTest, ReadWritesAFileThatVerifiesAndProgramsAnotherControllerAlike) {
  ASSERT_EQ(Run({"program", WriteFile("firmware.hex", ProgramHex(300)), "--port", "COM1"}), 0) << Err;
  ASSERT_EQ(Run({"read", PathOf("copy.hex"), "--port", "COM1"}), 0) << Err;
  EXPECT_EQ(Run({"verify", PathOf("copy.hex"), "--port", "COM1"}), 0) << Err;

  ASSERT_EQ(Run({"program", PathOf("copy.hex"), "--port", "COM3"}), 0) << Err;
  EXPECT_EQ(Environment.Target("COM3").Flash(), Environment.Target("COM1").Flash());
  EXPECT_EQ(ReadFile("copy.hex").substr(0, 9), ":10000000");
}

TEST_F(TCliTest, ReadIntoAFolderThatDoesNotExistIsAFileFailureWithTheSystemsReason) {
  EXPECT_EQ(Run({"read", PathOf("no/such/folder/out.hex"), "--port", "COM1"}), 3);
  EXPECT_THAT(Err, HasSubstr("Cannot write " + PathOf("no/such/folder/out.hex") + ": No such file or directory"));
  EXPECT_EQ(Environment.Rig("COM1").Ports.Backend->OpenPort(), "");
}

// Through the one whole-file writer, which keeps the access rights of the
// file it replaces and leaves nothing beside it.
#ifndef _WIN32
// A link or a device named as the output is refused before the board is
// read, and stays as it was.
TEST_F(TCliTest, ReadRefusesAnOutputThatIsNoRegularFileBeforeTouchingTheBoard) {
  const std::string victim = WriteFile("victim.txt", "keep");
  const std::string link = (std::filesystem::path(Folder.Path()) / "out.hex").string();
  std::filesystem::create_symlink(victim, link);
  for (const std::string& out : {link, std::string("/dev/null")}) {
    EXPECT_EQ(Run({"read", out, "--port", "COM1"}), 3) << out;
    EXPECT_THAT(Err, HasSubstr("not a regular file")) << out;
  }
  EXPECT_EQ(Environment.Rig("COM1").Ports.Backend->OperationCount(), 0u);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile("victim.txt"), "keep");
}
#endif

// Windows keeps no owner and group rights, only a read-only flag: the rights
// are checked where the system has them.
TEST_F(TCliTest, ReadReplacesTheFileKeepingItsRights) {
  const std::string out = WriteFile("out.hex", "old");
  const auto rights = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
#ifndef _WIN32
  std::filesystem::permissions(out, rights);
#endif
  ASSERT_EQ(Run({"read", out, "--port", "COM1"}), 0) << Err;
  EXPECT_EQ(ReadFile("out.hex").substr(0, 9), ":10000000");
#ifndef _WIN32
  EXPECT_EQ(std::filesystem::status(out).permissions(), rights);
#else
  (void)rights;
#endif
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), std::filesystem::directory_iterator()),
            1);
}

}  // namespace
