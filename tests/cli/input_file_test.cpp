// The program file: read once, before any port is opened, and only when it
// is a regular file; the log the same. What is refused touches no board and
// waits for nothing.

#include "tests/cli/cli_fixture.h"

#include "app/cli/sha256.h"

#include <gmock/gmock.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {
using ::testing::HasSubstr;

struct TRefusedInput {
  const char* Name;
  const char* Says;
};

class RefusedInputTest : public TCliTest, public ::testing::WithParamInterface<TRefusedInput> {
protected:
  // The name each case gives as FILE.
  std::string InputFor(const std::string& name) {
    if (name == "missing") return PathOf("missing.hex");
    if (name == "folder") {
      std::filesystem::create_directory(Folder / "folder.hex");
      return PathOf("folder.hex");
    }
    if (name == "larger than 8 MiB") return WriteFile("huge.hex", ProgramHex(4) + std::string((8u << 20) + 1, '\n'));
#ifndef _WIN32
    // No program writes to it: opening it plainly would wait for ever.
    if (name == "FIFO") {
      mkfifo(PathOf("fifo.hex").c_str(), 0600);
      return PathOf("fifo.hex");
    }
    if (name == "device") return "/dev/zero";
#endif
    return "";
  }
};

TEST_P(RefusedInputTest, IsRefusedBeforeAnyPortWithExitCode3) {
  const std::string input = InputFor(GetParam().Name);
  if (input.empty()) GTEST_SKIP() << "not on this system";
  for (const char* command : {"program", "verify"}) {
    EXPECT_EQ(Run({command, input, "--port", "COM1", "--log", PathOf("line.log")}), 3) << command;
    EXPECT_THAT(Err, HasSubstr(GetParam().Says)) << command;
  }
  EXPECT_EQ(Environment.Target("COM1").InstructionCount(), 0);
  EXPECT_EQ(Environment.Rig("COM1").Ports.Backend->OperationCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cli, RefusedInputTest,
                         ::testing::Values(TRefusedInput{"missing", "missing.hex: File not found!"},
                                           TRefusedInput{"folder", "folder.hex is a folder, not a regular file"},
                                           TRefusedInput{"larger than 8 MiB", "huge.hex is larger than 8 MiB"},
                                           TRefusedInput{"FIFO", "fifo.hex is a pipe (FIFO), not a regular file"},
                                           TRefusedInput{"device", "/dev/zero is a device, not a regular file"}),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.Name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// The bytes hashed for the log are the bytes programmed, even when the file
// changes in between.
TEST_F(TCliTest, TheFileIsReadOnceAndTheLogNamesTheBytesProgrammed) {
  const std::string original = ProgramHex(30);
  const std::string file = WriteFile("firmware.hex", original);
  Environment.BeforeBoards = [&] { WriteFile("firmware.hex", ProgramHex(30, 0x4321)); };
  ASSERT_EQ(Run({"program", file, "--port", "COM1", "--log", PathOf("line.log")}), 0) << Err;
  EXPECT_EQ(FlashWords(Environment.Target("COM1"), 30), ProgramWords(30));
  EXPECT_THAT(ReadFile("line.log"), HasSubstr("\t" + Sha256Hex(original) + "\t30\tOK\n"));
}

#ifndef _WIN32
TEST_F(TCliTest, ALogThatIsNoRegularFileIsRefusedWithoutWaitingForAReader) {
  mkfifo(PathOf("fifo.log").c_str(), 0600);
  EXPECT_EQ(Run({"info", "--port", "COM1", "--log", PathOf("fifo.log")}), 3);
  EXPECT_THAT(Err, HasSubstr("fifo.log is not a regular file"));
  EXPECT_EQ(Environment.Target("COM1").InstructionCount(), 0);
}
#endif

TEST_F(TCliTest, AMissingLogIsMade) {
  EXPECT_EQ(Run({"info", "--port", "COM1", "--log", PathOf("new.log")}), 0) << Err;
  EXPECT_THAT(ReadFile("new.log"), HasSubstr("\tCOM1\t90S8515\t"));
}

TEST_F(TCliTest, ReadToStandardOutputWritesOnlyTheHexTextThereAndLogsItsHash) {
  ASSERT_EQ(Run({"program", WriteFile("firmware.hex", ProgramHex(20)), "--port", "COM1"}), 0) << Err;
  ASSERT_EQ(Run({"read", PathOf("copy.hex"), "--port", "COM1"}), 0) << Err;
  ASSERT_EQ(Run({"read", "-", "--port", "COM1", "--log", PathOf("line.log")}), 0) << Err;
  EXPECT_EQ(Out, ReadFile("copy.hex"));
  EXPECT_THAT(Err, HasSubstr("COM1: Reading program memory..."));
  EXPECT_THAT(ReadFile("line.log"), HasSubstr("\t(standard output)\t" + Sha256Hex(Out) + "\t4096\tOK\n"));
}

}  // namespace
