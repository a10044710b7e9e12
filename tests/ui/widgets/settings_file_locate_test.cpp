#include "tests/support/temp_folder.h"
#include "ui/settings_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

class SettingsFileLocate : public ::testing::Test {
protected:
  fs::path UserFolder() const { return folder_.Path() / "user"; }

  TTempFolder folder_;
};

struct NameCase {
  const char* program;
  const char* settings;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.program; }

class SettingsFileLocateName : public SettingsFileLocate, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SettingsFileLocateName, ExtensionBecomesIni) {
  EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / GetParam().program, UserFolder()),
            folder_.Path() / GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(Names, SettingsFileLocateName,
                         ::testing::Values(NameCase{"X.exe", "X.ini"}, NameCase{"karven-tool", "karven-tool.ini"},
                                           NameCase{"KARVEN.EXE", "KARVEN.ini"},
                                           NameCase{"karven.tool.exe", "karven.tool.ini"}),
                         [](const auto& info) {
                           std::string name = info.param.program;
                           for (char& c : name)
                             if (c == '.' || c == '-') c = '_';
                           return name;
                         });

TEST_F(SettingsFileLocate, ExistingFileBesideTheProgramIsUsed) {
  const auto beside = folder_.Put("karven-tool.ini", "[Config]\n");
  EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / "karven-tool", UserFolder()), beside);
}

TEST_F(SettingsFileLocate, WritableProgramFolderIsUsedBeforeTheFileExists) {
  EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / "karven-tool", UserFolder()), folder_.Path() / "karven-tool.ini");
  EXPECT_EQ(folder_.EntryCount(), 0u) << "looking leaves nothing behind";
}

TEST_F(SettingsFileLocate, ProgramFolderThatTakesNoFilesGivesTheUserFolder) {
  // /proc refuses new files to every user.
  EXPECT_EQ(TSettingsFile::Locate("/proc/karven-tool", UserFolder()), UserFolder() / "karven-tool.ini");
  EXPECT_EQ(TSettingsFile::Locate("/proc/KARVEN.EXE", UserFolder()), UserFolder() / "KARVEN.ini");
}

TEST_F(SettingsFileLocate, MissingProgramFolderGivesTheUserFolder) {
  EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / "gone" / "karven-tool", UserFolder()),
            UserFolder() / "karven-tool.ini");
}

TEST_F(SettingsFileLocate, ExistingFileInAReadOnlyFolderIsStillUsed) {
  const auto beside = folder_.Put("karven-tool.ini", "[Config]\n");
  fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / "karven-tool", UserFolder()), beside);
}

TEST(SettingsFilePath, KeepsThePathItWasGiven) {
  EXPECT_EQ(TSettingsFile("/a/b/tool.ini").Path(), fs::path("/a/b/tool.ini"));
}

}  // namespace

// Folders named as a technician's may be: the programs unpacked into
// "Prüfplatz", the user "Jürgen". Windows takes a narrow name in its ANSI
// code page, where UTF-8 "ü" reads as "Ã¼"; so every name must reach it
// through the wide calls. The Windows leg runs this under code page 1252.
class SettingsFileUmlauts : public SettingsFileLocate, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsFileUmlauts, AreWrittenAndReadBack) {
#if defined(_WIN32)
  ASSERT_EQ(GetACP(), 1252u) << "the case this covers needs the Western European code page";
#endif
  const fs::path programFolder = folder_.Path() / fs::path(u8"Prüfplatz");
  const fs::path userFolder = folder_.Path() / fs::path(u8"Users/Jürgen/AppData/Local/KARVEN TOOL");
  const bool beside = std::string(GetParam()) == "BesideTheProgram";
  if (beside) fs::create_directory(programFolder);  // else missing: the user's folder is taken
  const fs::path settingsPath = TSettingsFile::Locate(programFolder / "karven-tool.exe", userFolder);
  const fs::path expected = (beside ? programFolder : userFolder) / "karven-tool.ini";
  ASSERT_EQ(settingsPath, expected);
  const TSettings written{3, 1, "C:\\Karven\\bios.obj", true};
  TSettingsFile(settingsPath).Write(written);
  const TSettings read = TSettingsFile(settingsPath).Read();
  EXPECT_EQ(read.ComPort, written.ComPort);
  EXPECT_EQ(read.CpuProgFile, written.CpuProgFile);
  EXPECT_TRUE(read.FastLink);
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(expected.parent_path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<fs::path>{"karven-tool.ini"}) << "written under its own name, and nothing else";
}

INSTANTIATE_TEST_SUITE_P(Folders, SettingsFileUmlauts, ::testing::Values("BesideTheProgram", "InTheUsersFolder"),
                         [](const auto& info) { return std::string(info.param); });
