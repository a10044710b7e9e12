// What karven-cli refuses before it touches a port, and its help.

#include "app/cli/cli_help.h"
#include "engine/controller_names.h"
#include "tests/cli/cli_fixture.h"

#include <gmock/gmock.h>

#include <cctype>
#include <regex>
#include <set>

namespace {

struct TUsageCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* Says;
};

#ifdef _WIN32
const TUsageCase SamePortInAnotherCase{
    "the same port in another case", {"info", "--port", "COM1", "--port", "com1"}, "com1 is given twice"};
#else
// Device names keep their case here: com1 names no port.
const TUsageCase SamePortInAnotherCase{
    "a port in another case", {"info", "--port", "COM1", "--port", "com1"}, "no port is named com1"};
#endif

class UsageTest : public TCliTest, public ::testing::WithParamInterface<TUsageCase> {};

TEST_P(UsageTest, IsRefusedWithExitCode2AndTouchesNoPort) {
  EXPECT_EQ(Run(GetParam().Args), 2);
  EXPECT_NE(Err.find(GetParam().Says), std::string::npos) << Err;
  EXPECT_EQ(Environment.Target("COM1").InstructionCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UsageTest,
    ::testing::Values(
        TUsageCase{"nothing", {}, "no command given"},
        TUsageCase{"unknown command", {"flash"}, "unknown command flash"},
        TUsageCase{"unknown option", {"info", "--port", "COM1", "--force"}, "unknown option --force"},
        TUsageCase{"program without a file", {"program", "--port", "COM1"}, "program needs a file name"},
        TUsageCase{"program without a port", {"program", "a.hex"}, "program needs --port"},
        TUsageCase{"a port option without its value", {"info", "--port"}, "--port needs a value"},
        TUsageCase{"two files", {"verify", "a.hex", "b.hex", "--port", "COM1"}, "unexpected argument b.hex"},
        TUsageCase{"ports with a port", {"ports", "--port", "COM1"}, "ports takes no --port"},
        TUsageCase{
            "read from two boards", {"read", "o.hex", "--port", "COM1", "--port", "COM3"}, "read takes one --port"},
        TUsageCase{"the same port twice", {"program", "a.hex", "--port", "COM1", "--port=COM1"}, "COM1 is given twice"},
        SamePortInAnotherCase,
        TUsageCase{"fast for verify", {"verify", "a.hex", "--port", "COM1", "--fast"}, "--fast is for program only"},
        TUsageCase{"fast for read", {"read", "o.hex", "--port", "COM1", "--fast"}, "--fast is for program only"},
        TUsageCase{"fast for info", {"info", "--port", "COM1", "--fast"}, "--fast is for program only"},
        TUsageCase{"fast for ports", {"ports", "--fast"}, "--fast is for program only"},
        TUsageCase{"ftdi for verify", {"verify", "a.hex", "--port", "COM1", "--ftdi"}, "--ftdi is for program only"},
        TUsageCase{"ftdi for info", {"info", "--port", "COM1", "--ftdi"}, "--ftdi is for program only"},
        TUsageCase{"a log on standard output", {"info", "--port", "COM1", "--log", "-"}, "--log needs a file name"},
        TUsageCase{"json and read to standard output", {"read", "-", "--port", "COM1", "--json"}, "would both write"},
        TUsageCase{"an option after the end of options",
                   {"program", "--", "a.hex", "--port", "COM1"},
                   "unexpected argument --port"},
        // The port component would make any unknown name COM1:
        // a typing slip must not drive another port's lines.
        TUsageCase{"a name that is no port", {"info", "--port", "COM1x"}, "no port is named COM1x"},
        TUsageCase{"a port number out of range", {"info", "--port", "COM0"}, "no port is named COM0"}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(TCliTest, HelpNamesEveryCommandAndExitCode) {
  EXPECT_EQ(Run({"--help"}), 0);
  for (const char* word : {"ports", "info", "program", "verify", "read", "--port", "--log", "--sim", "--fast", "--ftdi",
                           "--eeprom", "--keep-eeprom", "--lock", "--quiet", "--json", "Ctrl+C", "SIGTERM", "SIGHUP"})
    EXPECT_NE(Out.find(word), std::string::npos) << word;
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 129, 130, 143})
    EXPECT_NE(Out.find("\n  " + std::to_string(code) + " "), std::string::npos) << code;
}

// Every controller of the table, in the help's first sentence and in the
// manual page's name line and description.
TEST(CliHelp, NamesTheControllersOfTheTable) {
  std::string help = CliHelpText();
  help = std::regex_replace(help.substr(0, help.find("\n\n")), std::regex("\n"), " ");
  EXPECT_THAT(help, ::testing::HasSubstr("program the flash and EEPROM of an " + ControllerList() + " in system"));
  const std::string page = CliManualPage("karven-cli \\- program @FAMILIES@ AVR controllers\n@CONTROLLERS@\n");
  EXPECT_EQ(page, "karven-cli \\- program " + ControllerFamilies() + " AVR controllers\n" + ControllerList() + "\n");
}

// The version is the one project() gives, in --version and in the manual
// page's title line.
TEST_F(TCliTest, VersionIsTheProjectsVersion) {
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(Out, "karven-cli " KARVEN_PROJECT_VERSION "\n");
}

TEST(CliManual, TitleLineCarriesTheProjectsVersion) {
  EXPECT_EQ(CliManualPage(".TH KARVEN-CLI 1 \"December 2026\" \"karven-tool @PROJECT_VERSION@\" \"User Commands\"\n"),
            ".TH KARVEN-CLI 1 \"December 2026\" \"karven-tool " KARVEN_PROJECT_VERSION "\" \"User Commands\"\n");
}

// The options the help names, as "--port" and "-h".
std::set<std::string> OptionsNamed(const std::string& text) {
  static const std::regex option("(^|[ ,(])(--?[a-z][a-z-]*)");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    names.insert((*it)[2]);
  return names;
}

// The manual page is made from the same table as the help; its template
// must keep the places where the table goes in.
TEST(CliManual, NamesEveryOptionAndExitCodeThatTheHelpNames) {
  std::string page = CliManualPage("@SYNOPSIS@\n@COMMANDS@\n@OPTIONS@\n@EXIT_STATUS@\n");
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  page = std::regex_replace(page, std::regex(R"(\\f[BIR])"), "");
  const std::set<std::string> named = OptionsNamed(CliHelpText());
  EXPECT_TRUE(named.contains("--keep-eeprom") && named.contains("-h")) << ::testing::PrintToString(named);
  for (const std::string& option : named) EXPECT_NE(page.find(option), std::string::npos) << option;
  for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 129, 130, 143})
    EXPECT_NE(page.find(".B " + std::to_string(code) + "\n"), std::string::npos) << code;
}

TEST_F(TCliTest, PortsListsWhatTheWindowWouldOneALine) {
  EXPECT_EQ(Run({"ports"}), 0);
  EXPECT_EQ(Out, "COM1\nCOM2\nCOM3\nCOM4\nCOM5\nCOM6\nCOM7\nCOM8\nCOM9\n");
}

// A person at a terminal sees the chip; a script still reads one name a line.
TEST_F(TCliTest, PortsNamesTheChipBehindAPortAfterATabOnATerminalOnly) {
  Environment.Chips["COM3"] = "FTDI FT232R (0403:6001)";
  EXPECT_EQ(Run({"ports"}, true), 0);
  EXPECT_EQ(Out, "COM1\nCOM2\nCOM3\tFTDI FT232R (0403:6001)\nCOM4\nCOM5\nCOM6\nCOM7\nCOM8\nCOM9\n");
  EXPECT_EQ(Run({"ports"}), 0);
  EXPECT_EQ(Out, "COM1\nCOM2\nCOM3\nCOM4\nCOM5\nCOM6\nCOM7\nCOM8\nCOM9\n");
}

// A short update over the FT232R is not worth the advice; the option itself
// says nothing of the chip.
TEST_F(TCliTest, AShortUpdateOverAnFt232rGivesNoAdviceOnTheLink) {
  Environment.Chips["COM1"] = "FTDI FT232R (0403:6001)";
  EXPECT_EQ(Run({"program", WriteFile("firmware.hex", ProgramHex(10)), "--port", "COM1"}), 0) << Err;
  EXPECT_THAT(Out, ::testing::HasSubstr("COM1: Expected time: about"));
  EXPECT_THAT(Out, ::testing::Not(::testing::HasSubstr("--ftdi")));
}

// As the system names its ports: Windows ignores case, Linux does not.
TEST_F(TCliTest, APortNameInAnotherCaseIsTheSamePortOnlyWhereTheSystemSaysSo) {
#ifdef _WIN32
  EXPECT_EQ(Run({"info", "--port", "com1"}), 0) << Err;
#else
  EXPECT_EQ(Run({"info", "--port", "com1"}), 2) << Err;
  EXPECT_EQ(Environment.Target("COM1").InstructionCount(), 0);
#endif
}

TEST(CliArguments, AfterTheEndOfOptionsANameMayStartWithADash) {
  const TCliParse parse = ParseCliArguments({"program", "--port", "COM1", "--", "-firmware.hex"});
  EXPECT_EQ(parse.Error, "");
  EXPECT_EQ(parse.Options.File, "-firmware.hex");
  EXPECT_EQ(ParseCliArguments({"program", "--port", "COM1", "-firmware.hex"}).Error, "unknown option -firmware.hex");
  // A lone dash is standard input, no option.
  EXPECT_EQ(ParseCliArguments({"verify", "-", "--port", "COM1"}).Options.File, "-");
}

}  // namespace
