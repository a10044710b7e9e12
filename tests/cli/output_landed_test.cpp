// The real program where its output cannot land, where its input changes
// under it, and on a full disk: success only for work that was done, and
// nothing read but the bytes that were used.

#include "tests/cli/cli_process.h"
#include "tests/support/hex_text.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace {
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OutputLandedTest : public ::testing::Test {
protected:
  fs::path Firmware(int words = 40) {
    std::ofstream(Folder / "firmware.hex", std::ios::binary) << ProgramText(words);
    return Folder / "firmware.hex";
  }
  std::string Log() const { return Contents(Folder / "line.log"); }
  std::vector<std::string> WithLog(std::vector<std::string> args) const {
    args.insert(args.end(), {"--port", "COM1", "--log", (Folder / "line.log").string()});
    return args;
  }
  TChildStatus RunToEnd(const std::vector<std::string>& args, TCliProcess::TOutput output = TCliProcess::TOutput::Pipe,
                        const fs::path& outputFile = {}, const std::string& input = "") {
    TCliProcess cli(args, Folder.Path(), output, 80, outputFile);
    cli.GiveInput(input);
    const TChildStatus status = cli.Wait();
    Errors = cli.Errors();
    Output = cli.Output();
    return status;
  }

  TTempFolder Folder;
  std::string Errors;
  std::string Output;
};

struct TLostCase {
  const char* Name;
  std::vector<std::string> Args;  // FIRMWARE stands for the program file
  TCliProcess::TOutput Output;
  const char* File;
};

void PrintTo(const TLostCase& c, std::ostream* out) { *out << c.Name; }

class LostOutputTest : public OutputLandedTest, public ::testing::WithParamInterface<TLostCase> {};

// Before: exit 0 and a log line "OK" with the hash of text never written.
TEST_P(LostOutputTest, IsAnErrorWithExitCode3AndSaysSoInTheLog) {
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().Args) args.push_back(arg == "FIRMWARE" ? Firmware().string() : arg);
  const TChildStatus status = RunToEnd(WithLog(args), GetParam().Output, GetParam().File);
  ASSERT_TRUE(status.Exited) << Errors;
  EXPECT_EQ(status.Code, 3) << Errors;
  EXPECT_THAT(Errors, HasSubstr("cannot write to standard output"));
  EXPECT_THAT(Log(), HasSubstr("\tERROR 3 cannot write to standard output"));
  EXPECT_THAT(Log(), Not(HasSubstr("\tOK\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, LostOutputTest,
    ::testing::Values(
        TLostCase{"ReadToDevFull", {"read", "-"}, TCliProcess::TOutput::File, "/dev/full"},
        TLostCase{"ReadEepromToDevFull", {"read", "--eeprom", "-"}, TCliProcess::TOutput::File, "/dev/full"},
        TLostCase{"ProgramJsonToDevFull", {"program", "FIRMWARE", "--json"}, TCliProcess::TOutput::File, "/dev/full"},
        TLostCase{"ReadToAClosedOutput", {"read", "-"}, TCliProcess::TOutput::Closed, ""},
        TLostCase{"InfoToAClosedOutput", {"info"}, TCliProcess::TOutput::Closed, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// With standard output closed, the log must not be opened as descriptor 1
// and receive what was meant for standard output.
TEST_F(OutputLandedTest, AClosedOutputSendsNothingIntoTheLog) {
  RunToEnd(WithLog({"read", "-"}), TCliProcess::TOutput::Closed);
  EXPECT_THAT(Log(), Not(HasSubstr(":00000001FF")));
}

// "-" is standard input for the EEPROM file too, never a file named "-".
TEST_F(OutputLandedTest, AnEepromFileOnStandardInputIsWhatIsProgrammedAndVerified) {
  const std::string image = HexData(0x0000, {0x12, 0x34, 0x56}) + HexEnd();
  const TChildStatus programmed =
      RunToEnd(WithLog({"program", "--eeprom", "-"}), TCliProcess::TOutput::Pipe, {}, image);
  ASSERT_EQ(programmed.Code, 0) << Errors;
  EXPECT_THAT(Log(), HasSubstr("\t(standard input)\t"));
  EXPECT_EQ(RunToEnd(WithLog({"verify", "--eeprom", "-"}), TCliProcess::TOutput::Pipe, {}, image).Code, 0) << Errors;
  const std::string other = HexData(0x0000, {0x12, 0x35}) + HexEnd();
  EXPECT_EQ(RunToEnd(WithLog({"verify", "--eeprom", "-"}), TCliProcess::TOutput::Pipe, {}, other).Code, 8) << Errors;
  EXPECT_EQ(RunToEnd(WithLog({"program", "--eeprom", "-"}), TCliProcess::TOutput::Pipe, {}, "no hex").Code, 3);
  EXPECT_THAT(Errors, HasSubstr("standard input is not an Intel HEX file"));
}

// The simulated boards keep their lock bits between runs, as their flash
// and EEPROM: a part locked by one run is found locked by the next.
TEST_F(OutputLandedTest, TheSimulatedBoardStaysLockedFromOneRunToTheNext) {
  ASSERT_EQ(RunToEnd({"program", Firmware().string(), "--port", "COM1", "--lock"}).Code, 0) << Errors;
  EXPECT_EQ(RunToEnd({"info", "--port", "COM1"}).Code, 6) << Errors;
  EXPECT_THAT(Output, HasSubstr("Locked:     yes"));
}

// A program file over 64 KiB rewritten in place, over and over, while the
// run reads it in pieces: the two contents are the same size and both
// valid, so only the reading can tell. Whatever the timing, the board
// holds one of the two whole, or the run refused the file.
TEST_F(OutputLandedTest, AProgramFileRewrittenWhileItIsReadIsNeverProgrammedAsAMixture) {
  const auto text = [](std::uint8_t value) {
    std::string hex;
    // Few words, so that programming them is quick, spread over 80 KiB.
    for (int at = 0; at < 128; at += 16)
      hex += HexData(static_cast<std::uint16_t>(at), std::vector<std::uint8_t>(16, value)) + std::string(10000, '\n');
    return hex + HexEnd();
  };
  const std::string first = text(0x11), second = text(0x22);
  ASSERT_GT(first.size(), 64u << 10);
  const fs::path file = Folder / "firmware.hex", a = Folder / "a.hex", b = Folder / "b.hex";
  std::ofstream(file, std::ios::binary) << first;
  std::ofstream(a, std::ios::binary) << first;
  std::ofstream(b, std::ios::binary) << second;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    const int fd = open(file.c_str(), O_WRONLY);
    for (int round = 0; !done; ++round) {
      // One write a round: at rest the file is always one of the two whole,
      // and only a reading across a write can see both.
      const std::string& bytes = round % 2 ? second : first;
      const ssize_t written = pwrite(fd, bytes.data(), bytes.size(), 0);
      (void)written;
    }
    close(fd);
  });
  const TChildStatus status = RunToEnd({"program", file.string(), "--port", "COM1"});
  done = true;
  writer.join();
  ASSERT_TRUE(status.Exited);
  if (status.Code == 3) {
    EXPECT_THAT(Errors, HasSubstr("changed while it was read"));
    return;
  }
  ASSERT_EQ(status.Code, 0) << Errors;
  const int asFirst = RunToEnd({"verify", a.string(), "--port", "COM1"}).Code;
  const int asSecond = RunToEnd({"verify", b.string(), "--port", "COM1"}).Code;
  EXPECT_TRUE(asFirst == 0 || asSecond == 0) << "a mixture was programmed";
}

// A tiny file system of its own, filled up, in a mount namespace of this
// test process only (ctest runs each test in a process of its own).
class FullDiskTest : public OutputLandedTest {
protected:
  void SetUp() override {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "no mount namespace here (needs root)";
    Disk = Folder / "disk";
    fs::create_directory(Disk);
    ASSERT_EQ(mount("tmpfs", Disk.c_str(), "tmpfs", 0, "size=256k"), 0);
  }
  void TearDown() override {
    if (!Disk.empty()) umount2(Disk.c_str(), MNT_DETACH);
  }
  // Takes every block that is left.
  void Fill() const {
    const int fd = open((Disk / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, "x", 1) > 0) {
    }
    close(fd);
  }
  std::vector<std::string> LogOnDisk(std::vector<std::string> args, const std::string& log) const {
    args.insert(args.end(), {"--port", "COM1", "--log", (Disk / log).string()});
    return args;
  }
  fs::path Disk;
};

// Before: the log was made empty, the board programmed, and its line lost.
TEST_F(FullDiskTest, AMissingLogOnAFullDiskStopsTheRunBeforeTheBoardIsTouched) {
  Fill();
  const TChildStatus status = RunToEnd(LogOnDisk({"program", Firmware().string()}, "new.log"));
  EXPECT_EQ(status.Code, 3) << Errors;
  EXPECT_THAT(Errors, HasSubstr("cannot append to the log"));
  EXPECT_THAT(Contents(Folder / "sim-report.txt"), HasSubstr("flash-used=0")) << "the board was programmed";
}

// Before: half a line went in, and the next run's line was glued onto it.
TEST_F(FullDiskTest, ALogWithALittleRoomGetsNoHalfLine) {
  const std::string earlier = std::string(4096 - 40, '#') + "\n";
  std::ofstream(Disk / "run.log", std::ios::binary) << earlier;
  Fill();
  const TChildStatus status = RunToEnd(LogOnDisk({"program", Firmware().string()}, "run.log"));
  EXPECT_EQ(status.Code, 3) << Errors;
  EXPECT_EQ(Contents(Disk / "run.log"), earlier);
}

TEST_F(FullDiskTest, ReadToStandardOutputOnAFullDiskIsAnError) {
  Fill();
  const TChildStatus status = RunToEnd(WithLog({"read", "-"}), TCliProcess::TOutput::File, Disk / "copy.hex");
  EXPECT_EQ(status.Code, 3) << Errors;
  EXPECT_THAT(Log(), HasSubstr("\tERROR 3 cannot write to standard output"));
}
}  // namespace
