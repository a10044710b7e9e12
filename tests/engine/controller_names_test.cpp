// The controllers are named from their table wherever the tool and its
// README list them: a row added there is named everywhere or a test fails.

#include "engine/controller_names.h"
#include "engine/outcome_words.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <sstream>
#include <string>

namespace {
using ::testing::HasSubstr;

TEST(ControllerNames, ListEveryRowAsPrintedOnTheChip) {
  EXPECT_EQ(ControllerList(),
            "AT90S4414, AT90S4434, AT90S8515, AT90S8535, ATmega8515, ATmega8535, ATmega16 or ATmega32");
  EXPECT_EQ(ControllerFamilies(), "AT90S and ATmega");
  for (const TCpuType& cpu : CpuTypes) EXPECT_THAT(ControllerList(), HasSubstr(ChipName(cpu)));
}

// The README's table row of a message, found by the message.
std::string ReadmeRow(const std::string& readme, const std::string& start) {
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(start)) return line;
  return {};
}

// The window's manual page is written by hand; karven-cli's is made with
// the list (cli_help.cpp).
TEST(ControllerNames, TheWindowsManualPageNamesEveryRow) {
  const std::string page = TTempFolder::Contents(KARVEN_TOOL_MANUAL);
  ASSERT_FALSE(page.empty()) << KARVEN_TOOL_MANUAL;
  EXPECT_THAT(page, HasSubstr("service tool for " + ControllerFamilies() + " AVR controllers"));
  EXPECT_THAT(page, HasSubstr("\n" + ControllerList() + "\n"));
}

TEST(ControllerNames, TheReadmeNamesEveryRow) {
  const std::string readme = TTempFolder::Contents(KARVEN_README);
  ASSERT_FALSE(readme.empty()) << KARVEN_README;
  EXPECT_THAT(ReadmeRow(readme, "| Unknown Controller!"), HasSubstr("not one of the " + ControllerList() + " |"));
  for (const TCpuType& cpu : CpuTypes)
    EXPECT_THAT(ReadmeRow(readme, "| " + std::string(cpu.Name) + " |"),
                HasSubstr("| " + HexText(cpu.Signature, 6) + " |"))
        << cpu.Name << " has no row in the README's table of controllers";
}
}  // namespace
