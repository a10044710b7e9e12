// What karven-cli prints: --quiet, --json, and bars that fit the terminal.

#include "tests/cli/cli_fixture.h"

#include "app/cli/json_result.h"
#include "app/cli/progress_display.h"
#include "app/cli/serial_group.h"
#include "app/cli/sha256.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#ifndef _WIN32
#include <grp.h>
#include <unistd.h>
#endif

namespace {
using ::testing::HasSubstr;

TEST_F(TCliTest, QuietShowsNeitherProgressNorOkButStillTheFailuresAndReports) {
  const std::string file = WriteFile("firmware.hex", ProgramHex(30));
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--quiet"}), 0) << Err;
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--port", "COM4", "--quiet"}, true), 5);
  EXPECT_EQ(Out.find("OK"), std::string::npos) << Out;
  EXPECT_EQ(Out.find("Writing"), std::string::npos) << Out;
  EXPECT_THAT(Err, HasSubstr("COM4: Sync Error: FFFFFFFF"));
  EXPECT_EQ(Run({"info", "--port", "COM1", "--quiet"}), 0);
  EXPECT_THAT(Out, HasSubstr("  Controller: 90S8515\n"));
}

TEST_F(TCliTest, JsonGivesOneObjectPerBoardWithTheLogsFieldsAndTheDurationAndNothingElse) {
  const std::string hex = ProgramHex(30);
  const std::string file = WriteFile("firmware.hex", hex);
  EXPECT_EQ(Run({"program", file, "--port", "COM1", "--port", "COM4", "--json"}, true), 5);
  // Windows' folder names hold backslashes.
  std::string escapedFile;
  for (char c : file) escapedFile += c == '\\' ? std::string("\\\\") : std::string(1, c);
  const std::string sha = Sha256Hex(hex);
  const std::regex expected(
      "\\{\"time\":\"2026-01-02T03:04:05Z\",\"port\":\"COM1\",\"controller\":\"90S8515\",\"file\":\"" +
      std::regex_replace(escapedFile, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "\",\"sha256\":\"" + sha +
      "\",\"words\":30,\"code\":0,\"result\":\"OK\",\"message\":null,\"duration_ms\":[1-9][0-9]*\\}\n"
      "\\{\"time\":\"2026-01-02T03:04:05Z\",\"port\":\"COM4\",\"controller\":null,\"file\":\"[^\\n]*\",\"sha256\":\"" +
      sha +
      "\",\"words\":null,\"code\":5,\"result\":\"ERROR\",\"message\":\"Sync Error: "
      "FFFFFFFF\",\"duration_ms\":[0-9]+\\}\n");
  EXPECT_TRUE(std::regex_match(Out, expected)) << Out;
  EXPECT_THAT(Err, HasSubstr("COM4: Sync Error: FFFFFFFF"));

  EXPECT_EQ(Run({"info", "--port", "COM1", "--json"}), 0);
  EXPECT_THAT(Out, HasSubstr(",\"report\":\"  Signature:  1E9301\\u000a  Controller: 90S8515\\u000a"));
}

TEST(JsonResult, EscapesWhatJsonAsksAndPassesUtf8) {
  TLogEntry entry{"t", "COM1", "", "C:\\fw \"1\".hex", "", 0, 3, "HEX-Error line 2:\tbad\x01 \xc3\xa9"};
  EXPECT_EQ(JsonResultLine(entry, 2'500'000, ""),
            "{\"time\":\"t\",\"port\":\"COM1\",\"controller\":null,\"file\":\"C:\\\\fw \\\"1\\\".hex\",\"sha256\":null,"
            "\"words\":null,\"code\":3,\"result\":\"ERROR\",\"message\":\"HEX-Error line 2:\\u0009bad\\u0001 "
            "\xc3\xa9\",\"duration_ms\":2500}\n");
}

TEST_F(TCliTest, PortsWithNoneSaysSo) {
  Environment.NoPorts = true;
  EXPECT_EQ(Run({"ports"}), 0);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Err, "no serial ports found\nserial ports belong to the group dialout\n");
}

#ifndef _WIN32
TEST(SerialGroup, NamedFromTheNodesOrDialoutAndWhetherTheUserIsInIt) {
  TTempFolder dev;
  // A plain file is no device node, and /dev/null says nothing of serial ports.
  std::ofstream(dev / "ttyS0") << "";
  std::filesystem::create_symlink("/dev/null", dev / "ttyUSB0");
  EXPECT_EQ(SerialPortGroup(dev.Path().string()), "dialout");
  const std::string hint = SerialGroupHint(dev.Path().string());
  EXPECT_EQ(hint.rfind("serial ports belong to the group dialout, and you are ", 0), 0u) << hint;
  EXPECT_EQ(hint.find("not in it") == std::string::npos, InGroup("dialout")) << hint;
  // The process's own group is one it is in.
  const group* own = getgrgid(getegid());
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(InGroup(own->gr_name));
}
#endif

// Every line a redraw writes, without its escape sequences.
std::vector<std::string> DrawnLines(const std::string& out) {
  const std::string plain = std::regex_replace(out, std::regex("\x1b\\[[0-9]*[A-Za-z]|\r"), "");
  std::vector<std::string> lines;
  std::istringstream in(plain);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ProgressBar, FitsEveryRowIntoTheTerminalsWidthAsItChanges) {
  std::ostringstream out;
  int columns = 80;
  TProgressDisplay display(out, true, {"COM1", "COM3"}, [&] { return columns; });
  display.SetController(0, "90S8515");
  display.Step(0, "Writing program memory...", 0);
  for (int word = 0; word < 4096; word += 97) display.Gauge(0, word, 4095, 1'000'000LL * word);
  for (const std::string& line : DrawnLines(out.str())) EXPECT_LT(line.size(), 80u) << line;
  EXPECT_THAT(out.str(), HasSubstr("COM1    90S8515  [")) << "a bar, narrower";

  out.str("");
  columns = 40;
  display.Gauge(0, 4095, 4095, 100'000'000);
  for (const std::string& line : DrawnLines(out.str())) EXPECT_LT(line.size(), 40u) << line;
  EXPECT_THAT(out.str(), HasSubstr("COM1    90S8515  100%"));
}

}  // namespace
