#include "tests/ui/widgets/temp_folder.h"
#include "ui/settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;

class SettingsFileLocate : public ::testing::Test {
protected:
    fs::path UserFolder() const { return folder_.Path() / "user"; }

    TempFolder folder_;
};

struct NameCase {
    const char* program;
    const char* settings;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.program; }

class SettingsFileLocateName : public SettingsFileLocate, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SettingsFileLocateName, ExtensionBecomesIni)
{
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

TEST_F(SettingsFileLocate, ExistingFileBesideTheProgramIsUsed)
{
    const auto beside = folder_.Put("karven-tool.ini", "[Config]\n");
    EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / "karven-tool", UserFolder()), beside);
}

TEST_F(SettingsFileLocate, WritableProgramFolderIsUsedBeforeTheFileExists)
{
    EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / "karven-tool", UserFolder()),
              folder_.Path() / "karven-tool.ini");
    EXPECT_EQ(folder_.EntryCount(), 0u) << "looking leaves nothing behind";
}

TEST_F(SettingsFileLocate, ProgramFolderThatTakesNoFilesGivesTheUserFolder)
{
    // /proc refuses new files to every user.
    EXPECT_EQ(TSettingsFile::Locate("/proc/karven-tool", UserFolder()), UserFolder() / "karven-tool.ini");
    EXPECT_EQ(TSettingsFile::Locate("/proc/KARVEN.EXE", UserFolder()), UserFolder() / "KARVEN.ini");
}

TEST_F(SettingsFileLocate, MissingProgramFolderGivesTheUserFolder)
{
    EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / "gone" / "karven-tool", UserFolder()),
              UserFolder() / "karven-tool.ini");
}

TEST_F(SettingsFileLocate, ExistingFileInAReadOnlyFolderIsStillUsed)
{
    const auto beside = folder_.Put("karven-tool.ini", "[Config]\n");
    fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(TSettingsFile::Locate(folder_.Path() / "karven-tool", UserFolder()), beside);
}

TEST(SettingsFilePath, KeepsThePathItWasGiven)
{
    EXPECT_EQ(TSettingsFile("/a/b/tool.ini").Path(), fs::path("/a/b/tool.ini"));
}

}  // namespace
