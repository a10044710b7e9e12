// The saved EEPROM copies' names: made new every time, found again for the
// same file and port, and written into a command that a shell takes as it
// is meant.

#include "engine/files/saved_eeprom.h"
#include "engine/outcome_words.h"
#include "engine/shell_word.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {
using ::testing::ElementsAre;

TEST(SavedEeprom, EachSaveMakesANewFileAndNoneIsWrittenOver) {
  TTempFolder folder;
  const std::string stem = (folder / "fw.hex").string();
  const std::string first = SaveEepromCopy(stem, "/dev/ttyUSB0", "2026-12-13T12:34:56Z", "one");
  const std::string second = SaveEepromCopy(stem, "/dev/ttyUSB0", "2026-12-13T12:34:56Z", "two");
  EXPECT_EQ(first, stem + "._dev_ttyUSB0.20261213T123456Z.eeprom.hex");
  EXPECT_EQ(second, stem + "._dev_ttyUSB0.20261213T123456Z-2.eeprom.hex");
  EXPECT_THAT(WaitingEepromCopies(stem, "/dev/ttyUSB0"), ElementsAre(second, first));
  EXPECT_TRUE(RemoveConfirmedCopy(first));
  EXPECT_THAT(WaitingEepromCopies(stem, "/dev/ttyUSB0"), ElementsAre(second));
}

TEST(SavedEeprom, AStemThatLooksLikeAnOptionIsNamedFromTheWorkingFolder) {
  TTempFolder folder;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  const std::string name = SaveEepromCopy("-fw.hex", "COM1", "2026-12-13T12:34:56Z", "bytes");
  const std::vector<std::string> waiting = WaitingEepromCopies("-fw.hex", "COM1");
  std::filesystem::current_path(before);
  EXPECT_EQ(name, "./-fw.hex.COM1.20261213T123456Z.eeprom.hex");
  // The search finds that file, named with the system's separator.
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(std::filesystem::path(waiting.front()),
            std::filesystem::path(".") / "-fw.hex.COM1.20261213T123456Z.eeprom.hex");
}

TEST(SavedEeprom, TheWriteBackCommandQuotesANameWithBlanks) {
  TEepromKept kept;
  kept.Port = "COM1";
  kept.File = "fw.hex.COM1.20261213T123456Z.eeprom.hex";
  EXPECT_EQ(WriteBackLine(kept),
            "To write it back: karven-cli program --eeprom fw.hex.COM1.20261213T123456Z.eeprom.hex --port COM1");
  // In the quotes of this system's shell (write_back_line_test.cpp).
  kept.File = "C:\\Service Files\\fw.hex.COM1.x.eeprom.hex";
  EXPECT_EQ(WriteBackLine(kept), "To write it back: karven-cli program --eeprom " + *ShellWord(kept.File) + " --port COM1");
  EXPECT_NE(*ShellWord(kept.File), kept.File);
}
}  // namespace
