// The saved EEPROM copies' names: made new every time, found again for the
// same file and port, listed where any program file's update finds them,
// and written into a command that a shell takes as it is meant.

#include "engine/files/copy_index.h"
#include "engine/files/saved_eeprom.h"
#include "engine/outcome_words.h"
#include "engine/shell_word.h"
#include "platform/user_data_folder.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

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
// Each copy's entry names it wherever it lies; another port's are not
// given, and a port's name never starts an entry's (on Windows COM1.x
// would open the port).
TEST(SavedEeprom, TheListGivesEveryCopyOfAPortWhateverItsProgramFileNewestFirst) {
  TTempFolder folder;
  const std::string index = (folder / "list").string();
  std::filesystem::create_directory(folder / "old");
  const std::string old = SaveEepromCopy((folder / "old" / "fw-1.2.hex").string(), "COM1", "2026-12-13T12:00:00Z", "");
  const std::string newer = SaveEepromCopy((folder / "fw-1.3.hex").string(), "COM1", "2026-12-13T12:30:00Z", "");
  const std::string other = SaveEepromCopy((folder / "fw-1.3.hex").string(), "COM2", "2026-12-13T12:30:00Z", "");
  const std::string entry = ListWaitingCopy(index, "COM1", "2026-12-13T12:00:00Z", old);
  ListWaitingCopy(index, "COM1", "2026-12-13T12:30:00Z", newer);
  ListWaitingCopy(index, "COM2", "2026-12-13T12:30:00Z", other);
  EXPECT_EQ(std::filesystem::path(entry).filename(), "copy-COM1.20261213T120000Z.waiting");

  // Found from a third program file: only the list knows them.
  const std::vector<TListedCopy> found = WaitingCopiesOnPort(index, (folder / "fw-1.4.hex").string(), "COM1");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].File, newer);
  EXPECT_EQ(found[1].File, old);
  EXPECT_EQ(found[1].Entry, entry);
  // From its own program file the copy is found once, under its own name.
  EXPECT_EQ(WaitingCopiesOnPort(index, (folder / "old" / "fw-1.2.hex").string(), "COM1").size(), 2u);
  EXPECT_TRUE(UnlistCopy(entry));
  EXPECT_EQ(WaitingCopiesOnPort(index, (folder / "fw-1.4.hex").string(), "COM1").size(), 1u);
}

#ifndef _WIN32
// The environment as a test sets it, put back afterwards.
class TEnvironmentValue {
public:
  TEnvironmentValue(const char* name, const char* value) : Name_(name) {
    if (const char* before = std::getenv(name)) Before_ = before;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~TEnvironmentValue() {
    if (Before_) setenv(Name_, Before_->c_str(), 1);
    else unsetenv(Name_);
  }
  TEnvironmentValue(const TEnvironmentValue&) = delete;
  TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
  const char* Name_;
  std::optional<std::string> Before_;
};

TEST(SavedEeprom, TheListLiesInTheUsersDataFolderAsTheXdgRulesName) {
  struct TCase {
    const char* DataHome;
    const char* Home;
    const char* Folder;
  };
  const TCase cases[] = {
      {"/srv/t/data", "/srv/t/home", "/srv/t/data"},
      {nullptr, "/srv/t/home", "/srv/t/home/.local/share"},
      {"relative/data", "/srv/t/home", "/srv/t/home/.local/share"},
      {nullptr, nullptr, ""},
  };
  for (const TCase& c : cases) {
    const TEnvironmentValue data("XDG_DATA_HOME", c.DataHome);
    const TEnvironmentValue home("HOME", c.Home);
    EXPECT_EQ(UserDataFolder(), std::filesystem::path(c.Folder)) << (c.DataHome ? c.DataHome : "(unset)");
    const std::string expected = *c.Folder ? std::string(c.Folder) + "/karven-tool/waiting-eeprom-copies" : "";
    EXPECT_EQ(UserCopyIndex(), expected);
  }
}
#endif
}  // namespace
