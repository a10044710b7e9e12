// The simulated boards' memory between runs: a private folder of the user's
// own under a shared temporary folder, used through what was checked, no
// link followed, no port name as a file name's stem.
#include "app/cli/sim_flash_store.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

class SimFlashStore : public ::testing::Test {
protected:
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TTempFolder Base;
  const std::vector<std::uint8_t> Flash = std::vector<std::uint8_t>(64, 0x5A);
};

TEST_F(SimFlashStore, KeepsEachMemoryFromOneRunToTheNext) {
  const std::vector<std::uint8_t> eeprom(16, 0x42), lock{0x00};
  {
    const TSimFlashFolder folder(Base.Path());
    EXPECT_EQ(folder.Load("COM1", TSimMemory::Flash, Flash.size()), std::nullopt) << "nothing kept yet";
    folder.Save("COM1", TSimMemory::Flash, Flash);
    folder.Save("COM1", TSimMemory::Eeprom, eeprom);
    folder.Save("COM1", TSimMemory::LockBits, lock);
  }
  const TSimFlashFolder folder(Base.Path());
  EXPECT_EQ(folder.Load("COM1", TSimMemory::Flash, Flash.size()), Flash);
  EXPECT_EQ(folder.Load("COM1", TSimMemory::Eeprom, eeprom.size()), eeprom);
  EXPECT_EQ(folder.Load("COM1", TSimMemory::LockBits, 1), lock);
  EXPECT_EQ(folder.Load("COM3", TSimMemory::Flash, Flash.size()), std::nullopt) << "another board's";
  EXPECT_THROW(folder.Load("COM1", TSimMemory::Flash, Flash.size() * 2), std::system_error)
      << "the flash of another controller";
}

// On Windows a file whose stem is a device name opens the device, whatever
// its extension: COM1.flash is the real COM1.
// A change goes into the file where it was made, the rest as it was: a
// write costs no more than its bytes.
TEST_F(SimFlashStore, AMemoryIsWrittenInPlace) {
  const TSimFlashFolder folder(Base.Path());
  folder.Save("COM1", TSimMemory::Flash, Flash);
  folder.OpenMemory("COM1", TSimMemory::Flash)->WriteAt(3, "\x01\x02");
  std::vector<std::uint8_t> expected = Flash;
  expected[3] = 0x01;
  expected[4] = 0x02;
  EXPECT_EQ(folder.Load("COM1", TSimMemory::Flash, Flash.size()), expected);
  EXPECT_THROW(static_cast<void>(folder.OpenMemory("COM3", TSimMemory::Flash)), std::system_error)
      << "only a memory that Save made";
}

// A port is held by one holder at a time, in this process as across
// processes, until the holder lets go; every port on its own.
TEST_F(SimFlashStore, APortIsHeldByOneHolderAtATime) {
  const TSimFlashFolder folder(Base.Path());
  std::unique_ptr<TSimOpenFile> first = folder.HoldPort("COM1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(folder.HoldPort("COM1"), nullptr);
  EXPECT_NE(folder.HoldPort("COM2"), nullptr);
  first.reset();
  EXPECT_NE(folder.HoldPort("COM1"), nullptr);
  EXPECT_TRUE(fs::is_regular_file(folder.Path() / TSimFlashFolder::PortFileName("COM1")));
}

TEST_F(SimFlashStore, NoFileIsNamedAfterADevice) {
  const std::array<std::string, 6> reserved{"CON", "PRN", "AUX", "NUL", "COM", "LPT"};
  for (const std::string port : {"COM1", "COM3", "com9", "LPT1", "CON", "NUL", "AUX"}) {
    for (std::string stem : {TSimFlashFolder::FileName(port, TSimMemory::Flash), TSimFlashFolder::PortFileName(port)}) {
      stem = stem.substr(0, stem.find('.'));
      std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
      for (const std::string& device : reserved) {
        const bool isDevice = stem == device || (stem.size() == device.size() + 1 && stem.starts_with(device) &&
                                                 std::isdigit(static_cast<unsigned char>(stem.back())));
        EXPECT_FALSE(isDevice) << port << " gives " << stem;
      }
    }
  }
}

#if !defined(_WIN32)
TEST_F(SimFlashStore, TheFolderIsMadePrivate) {
  const fs::path folder = TSimFlashFolder(Base.Path()).Path();
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, ::getuid());
}

// What another user could have put under the folder's name first.
struct TPlanted {
  const char* Name;
  void (*Plant)(const fs::path& folder, const fs::path& victim);
};

void PrintTo(const TPlanted& c, std::ostream* out) { *out << c.Name; }

class SimFlashFolderRefuses : public SimFlashStore, public ::testing::WithParamInterface<TPlanted> {};

TEST_P(SimFlashFolderRefuses, WhatIsNotThisUsersPrivateFolder) {
  const fs::path victimFolder = Base / "victim";
  fs::create_directory(victimFolder);
  const fs::path folder = Base / ("karven-cli-sim-" + std::to_string(::getuid()));
  GetParam().Plant(folder, victimFolder);
  EXPECT_THROW(TSimFlashFolder{Base.Path()}, std::system_error);
  EXPECT_TRUE(fs::is_empty(victimFolder));
}

INSTANTIATE_TEST_SUITE_P(
    Plants, SimFlashFolderRefuses,
    ::testing::Values(TPlanted{"LinkToAnotherFolder",
                               [](const fs::path& f, const fs::path& v) { fs::create_directory_symlink(v, f); }},
                      TPlanted{"File", [](const fs::path& f, const fs::path&) { std::ofstream(f) << "x"; }},
                      TPlanted{"FolderOpenToOthers",
                               [](const fs::path& f, const fs::path&) {
                                 fs::create_directory(f);
                                 fs::permissions(f, fs::perms::all);
                               }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SimFlashStore, AFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a folder to another user needs root";
  const fs::path folder = Base / ("karven-cli-sim-" + std::to_string(::getuid()));
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_THROW(TSimFlashFolder{Base.Path()}, std::system_error);
}

TEST_F(SimFlashStore, NoFlashFileIsOpenedThroughALink) {
  const fs::path victim = Base / "victim";
  std::ofstream(victim) << "keep me";
  const TSimFlashFolder folder(Base.Path());
  const fs::path file = folder.Path() / TSimFlashFolder::FileName("COM1", TSimMemory::Flash);
  fs::create_symlink(victim, file);
  EXPECT_THROW(folder.Save("COM1", TSimMemory::Flash, Flash), std::system_error);
  EXPECT_THROW(folder.Load("COM1", TSimMemory::Flash, 7), std::system_error);
  EXPECT_THROW(static_cast<void>(folder.OpenMemory("COM1", TSimMemory::Flash)), std::system_error);
  fs::create_symlink(victim, folder.Path() / TSimFlashFolder::PortFileName("COM1"));
  EXPECT_THROW(static_cast<void>(folder.HoldPort("COM1")), std::system_error);
  EXPECT_EQ(Contents(victim), "keep me");
  EXPECT_TRUE(fs::is_symlink(file));
}

// Checked once, then used by name, the folder could be swapped in between
// (another user renames it away and puts a link to their own folder under
// its name): the files go on landing in the folder that was checked.
TEST_F(SimFlashStore, AFolderSwappedAfterTheCheckIsNotFollowed) {
  const TSimFlashFolder folder(Base.Path());
  const fs::path checked = folder.Path(), moved = Base / "moved", planted = Base / "planted";
  fs::create_directory(planted);
  fs::rename(checked, moved);
  fs::create_directory_symlink(planted, checked);
  folder.Save("COM1", TSimMemory::Flash, Flash);
  EXPECT_TRUE(fs::is_empty(planted));
  EXPECT_EQ(Contents(moved / TSimFlashFolder::FileName("COM1", TSimMemory::Flash)),
            std::string(Flash.begin(), Flash.end()));
}
#endif

}  // namespace
