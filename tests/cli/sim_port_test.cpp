// The simulated ports of `karven-cli --sim` as a bench meets real ones: a
// port that one run has open is refused to a second, as the system refuses
// it, and a run killed in the middle of a write leaves the board holding
// what was written up to then, as a real part keeps it.

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
using ::testing::HasSubstr;

constexpr int Words = 400;

class SimPortTest : public ::testing::Test {
protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(Folder / name, std::ios::binary) << text;
    return (Folder / name).string();
  }

  std::string Read(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The simulated flash of COM1 as the folder keeps it.
  std::string KeptFlash() const {
    return Read(Folder / ("karven-cli-sim-" + std::to_string(::getuid())) / "board-COM1.flash");
  }

  // Runs a command to its end and gives its exit code.
  int Run(const std::vector<std::string>& args, std::string* errors = nullptr) {
    TCliProcess cli(args, Folder.Path());
    const TChildStatus status = cli.Wait();
    if (errors) *errors = cli.Errors();
    EXPECT_TRUE(status.Exited) << "signal " << status.Signal;
    return status.Code;
  }

  TTempFolder Folder;
};

TEST_F(SimPortTest, ARunKilledDuringTheWriteLeavesTheBoardWithWhatWasWrittenAndThePortFree) {
  const std::string file = Write("firmware.hex", ProgramText(Words));
  TCliProcess cli({"program", file, "--port", "COM1"}, Folder.Path());
  ASSERT_TRUE(cli.ReadOutputUntil("COM1: Writing program memory... 10%")) << cli.Output() << cli.Errors();
  cli.Signal(SIGKILL);
  const TChildStatus status = cli.Wait();
  ASSERT_FALSE(status.Exited);
  EXPECT_EQ(status.Signal, SIGKILL);

  // ProgramText's byte i is i % 251; the part counts from the first word on.
  const std::string flash = KeptFlash();
  ASSERT_EQ(flash.size(), 8192u);
  std::size_t written = 0;
  while (written < flash.size() && static_cast<unsigned char>(flash[written]) == written % 251) ++written;
  EXPECT_GE(written, 2u * Words / 10) << "the words written before the kill are kept";
  EXPECT_LT(written, 2u * Words);
  EXPECT_EQ(flash.find_first_not_of('\xFF', written), std::string::npos) << "nothing but the erase after them";

  // The system let go of the port with the process: the next run opens it
  // and finds the board as the kill left it.
  std::string errors;
  EXPECT_EQ(Run({"info", "--port", "COM1"}, &errors), 0) << errors;
  EXPECT_THAT(Read(Folder / "sim-report.txt"), HasSubstr("flash-used=" + std::to_string((written + 1) / 2) + "\n"));
}

TEST_F(SimPortTest, ASecondRunOnAPortInUseIsRefusedAsARealPortIsAndTheFirstGoesOnUnharmed) {
  const std::string first = Write("firmware.hex", ProgramText(Words));
  const std::string second = Write("second.hex", ":0400000012C0FECF5D\n:00000001FF\n");
  const std::string log = (Folder / "line.log").string();
  TCliProcess cli({"program", first, "--port", "COM1"}, Folder.Path());
  ASSERT_TRUE(cli.ReadOutputUntil("COM1: Writing program memory... 10%")) << cli.Output() << cli.Errors();

  std::string errors;
  EXPECT_EQ(Run({"program", second, "--port", "COM1", "--log", log}, &errors), 4);
  EXPECT_THAT(errors, HasSubstr("COM1: Unable to open com port (error 16)"));
  EXPECT_THAT(errors, HasSubstr("the port is in use by another program"));
  EXPECT_THAT(Read(log), HasSubstr("\tERROR 4 Unable to open com port (error 16)"));
  // Another port is another board, free as ever.
  EXPECT_EQ(Run({"info", "--port", "COM5"}, &errors), 0) << errors;

  const TChildStatus status = cli.Wait();
  EXPECT_TRUE(status.Exited) << "signal " << status.Signal;
  EXPECT_EQ(status.Code, 0) << cli.Errors();
  EXPECT_EQ(Run({"verify", first, "--port", "COM1"}, &errors), 0) << errors;
}

}  // namespace
