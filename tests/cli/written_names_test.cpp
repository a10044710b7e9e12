// What the command line writes or reads is settled before any board is
// touched: names Windows opens as devices, EEPROM files that no controller
// could take, and the results that must stay valid JSON whatever the names.

#include "tests/cli/cli_fixture.h"

#include "app/cli/json_result.h"
#include "tests/support/hex_text.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {
using ::testing::HasSubstr;

class TBeforeAnyBoardTest : public TCliTest {
protected:
  void ExpectNoBoardTouched(const std::string& what) {
    EXPECT_EQ(Environment.Target("COM1").InstructionCount(), 0) << what;
    EXPECT_EQ(Environment.Rig("COM1").Ports.Backend->OperationCount(), 0u) << what;
  }
};

// COM1.log, AUX.txt, NUL.log, "com1 .hex" and COM1: are the port COM1 (or
// the null device) on Windows: a log line would go out of COM1's TX line.
TEST_F(TBeforeAnyBoardTest, ANameWindowsTakesForADeviceIsRefusedWhereverTheRunWouldWrite) {
  const std::string firmware = WriteFile("firmware.hex", ProgramHex(20));
  for (const char* name : {"COM1.log", "AUX.txt", "NUL.log", "com1 .hex", "lpt1", "COM1:", "nul:"}) {
    const std::string path = PathOf(name);
    const std::vector<std::vector<std::string>> runs{
        {"program", firmware, "--port", "COM1", "--log", path},
        {"read", path, "--port", "COM1"},
        {"read", "--eeprom", path, "--port", "COM1"},
    };
    for (const auto& args : runs) {
      EXPECT_EQ(Run(args), 3) << args[0] << " " << name;
      EXPECT_THAT(Err, HasSubstr("Windows device")) << name;
      ExpectNoBoardTouched(name);
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << name;
  }
  // The saved EEPROM of a program named like a device is one too.
  const std::string device = WriteFile("AUX", ProgramHex(20));
  EXPECT_EQ(Run({"program", device, "--port", "COM1", "--keep-eeprom"}), 3);
  EXPECT_THAT(Err, HasSubstr("Windows device"));
  ExpectNoBoardTouched("saved EEPROM");
}

TEST_F(TBeforeAnyBoardTest, AnEepromFileNoControllerTakesIsRefusedBeforeTheBoardIsReset) {
  for (const std::string& text : {std::string("not hex at all"), ":0100000012EC\n" + HexEnd(), HexData(0, {1})}) {
    const std::string file = WriteFile("data.eep", text);
    for (const char* command : {"program", "verify"}) {
      EXPECT_EQ(Run({command, "--eeprom", file, "--port", "COM1"}), 3) << command << " " << text;
      EXPECT_THAT(Err, HasSubstr("EEPROM file error!")) << command;
      ExpectNoBoardTouched(command);
    }
  }
}

TEST_F(TBeforeAnyBoardTest, AnEepromFileIsReadOnceAndTheBytesHashedAreTheBytesWritten) {
  const std::string original = HexData(0x0000, {0x11, 0x22}) + HexEnd();
  const std::string file = WriteFile("data.eep", original);
  Environment.BeforeBoards = [&] { WriteFile("data.eep", HexData(0x0000, {0x33, 0x44}) + HexEnd()); };
  ASSERT_EQ(Run({"program", "--eeprom", file, "--port", "COM1", "--log", PathOf("line.log")}), 0) << Err;
  EXPECT_EQ(Environment.Target("COM1").Eeprom()[0], 0x11);
  EXPECT_EQ(Run({"verify", "--eeprom", file, "--port", "COM1"}), 8) << "the file changed after it was read";
}

// A byte-order mark before an EEPROM file is taken as before a flash file.
TEST_F(TBeforeAnyBoardTest, AnEepromFileWithAByteOrderMarkIsProgrammed) {
  const std::string file = WriteFile("data.eep", "\xEF\xBB\xBF" + HexData(0x0000, {0x5A}) + HexEnd());
  ASSERT_EQ(Run({"program", "--eeprom", file, "--port", "COM1"}), 0) << Err;
  EXPECT_EQ(Environment.Target("COM1").Eeprom()[0], 0x5A);
}

TEST_F(TCliTest, FtdiOnAPortWithoutOneSaysWhatToLeaveOutInSentencesOfTheirOwn) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(20));
  EXPECT_EQ(Run({"program", file, "--port", "COM3", "--ftdi"}), 4);
  EXPECT_THAT(Err, HasSubstr(". It needs an FT232R USB adapter; leave out --ftdi"));
  EXPECT_THAT(Err, ::testing::Not(HasSubstr("FtdiLink")));
}

// Every line is UTF-8 JSON: the names are what may not be.
TEST(JsonResult, ANameThatIsNoUtf8IsGivenAsU_FFFDWithItsBytesBeside) {
  TLogEntry entry{"t", "COM1", "", "f\xE9.hex", "", 0, 3, "f\xE9.hex: File not found!"};
  const std::string line = JsonResultLine(entry, 0, "");
  EXPECT_THAT(line, HasSubstr("\"file\":\"f\\ufffd.hex\",\"file_bytes\":\"66e92e686578\""));
  EXPECT_THAT(line, HasSubstr("\"message\":\"f\\ufffd.hex: File not found!\""));
  // Cut-off sequences, overlong forms and surrogates are no UTF-8 either.
  for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
    entry.File = std::string("a") + bad;
    EXPECT_THAT(JsonResultLine(entry, 0, ""), HasSubstr("\"file\":\"a\\ufffd")) << bad;
  }
  entry.File =
      "Pr\xC3\xBC"
      "fung \xE2\x82\xAC \xF0\x9F\x94\xA7.hex";
  EXPECT_THAT(JsonResultLine(entry, 0, ""), HasSubstr("\"file\":\"" + entry.File + "\",\"sha256\""));
}

// A line feed in a file's name is the name's: the JSON message gives it
// escaped (\u000a), where the terminal's line and the log have a space.
TEST_F(TCliTest, ALineFeedInANameIsEscapedInTheJsonMessage) {
  const std::string output = PathOf("no such\nfolder/copy.hex");
  EXPECT_EQ(Run({"read", output, "--port", "COM1", "--json", "--log", PathOf("line.log")}), 3);
  // The folder's name as JSON gives it: a Windows path's backslashes doubled.
  std::string folder;
  for (const char c : PathOf("no such")) folder += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_THAT(Out, HasSubstr("\"message\":\"Cannot write " + folder + "\\u000afolder/copy.hex"));
  EXPECT_THAT(Err, HasSubstr("no such folder/copy.hex"));
  EXPECT_THAT(ReadFile("line.log"), HasSubstr("no such folder/copy.hex"));
}
}  // namespace
