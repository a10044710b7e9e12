// The real program where the EEPROM copies that earlier updates left
// waiting cannot be looked for: a program file's folder that can be written
// but not listed, and a list of copies that is no folder. Either stops the
// update before the erase, with nothing saved.

#include "tests/cli/cli_process.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sched.h>
#include <unistd.h>

namespace {
using ::testing::HasSubstr;
namespace fs = std::filesystem;

bool WriteProcFile(const char* name, const char* text) {
  std::ofstream file(name);
  file << text;
  file.close();
  return static_cast<bool>(file);
}

// Root lists any folder. A user namespace of this test's own process
// (ctest runs each test in a process of its own) makes the child an
// ordinary user, owner of the same files but without root's override,
// which it loses as it starts the program.
bool WithoutRootsOverride() {
  if (geteuid() != 0) return true;
  return unshare(CLONE_NEWUSER) == 0 && WriteProcFile("/proc/self/setgroups", "deny") &&
         WriteProcFile("/proc/self/uid_map", "1000 0 1") && WriteProcFile("/proc/self/gid_map", "1000 0 1");
}

class WaitingCopiesProcessTest : public ::testing::Test {
protected:
  // Programs COM1 without keeping its EEPROM, then updates it keeping the
  // EEPROM with the program file `firmware`; the second run's end.
  TChildStatus UpdateKeeping(const fs::path& firmware) {
    std::ofstream(firmware, std::ios::binary) << ProgramText(40);
    TCliProcess first({"program", firmware.string(), "--port", "COM1"}, Folder.Path());
    if (first.Wait().Code != 0) ADD_FAILURE() << first.Errors();
    std::ofstream(firmware, std::ios::binary) << ProgramText(60);
    if (OnlyWritable) fs::permissions(firmware.parent_path(), fs::perms(0333));
    TCliProcess second({"program", firmware.string(), "--port", "COM1", "--keep-eeprom"}, Folder.Path());
    const TChildStatus status = second.Wait();
    Errors = second.Errors();
    Report = second.Report();
    fs::permissions(firmware.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    return status;
  }

  // Nothing erased, nothing saved.
  void ExpectUntouched(const fs::path& folder) const {
    EXPECT_THAT(Report, HasSubstr("flash-used=40"));
    EXPECT_THAT(Errors, HasSubstr("Nothing was erased."));
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_FALSE(entry.path().string().ends_with(".eeprom.hex")) << entry.path();
  }

  TTempFolder Folder;
  bool OnlyWritable = false;
  std::string Errors;
  std::string Report;
};

TEST_F(WaitingCopiesProcessTest, AProgramFilesFolderThatCannotBeListedStopsTheUpdate) {
  if (!WithoutRootsOverride()) GTEST_SKIP() << "root here, and no user namespace to run the program as another user";
  fs::create_directory(Folder / "line");
  OnlyWritable = true;
  const TChildStatus status = UpdateKeeping(Folder / "line" / "firmware.hex");
  EXPECT_TRUE(status.Exited);
  EXPECT_EQ(status.Code, 3) << Errors;
  EXPECT_THAT(Errors, HasSubstr("Cannot look for the EEPROM copies that earlier updates left waiting in " +
                                (Folder / "line").string()));
  ExpectUntouched(Folder / "line");
}

TEST_F(WaitingCopiesProcessTest, AListOfCopiesThatIsNoFolderStopsTheUpdate) {
  // The child's XDG_DATA_HOME is the folder ".local/share" in the test's folder.
  const fs::path data = Folder.Path() / ".local" / "share" / "karven-tool";
  fs::create_directories(data);
  std::ofstream(data / "waiting-eeprom-copies") << "no folder";
  const TChildStatus status = UpdateKeeping(Folder / "firmware.hex");
  EXPECT_TRUE(status.Exited);
  EXPECT_EQ(status.Code, 3) << Errors;
  EXPECT_THAT(Errors, HasSubstr("waiting-eeprom-copies: Not a directory"));
  ExpectUntouched(Folder.Path());
}
}  // namespace
