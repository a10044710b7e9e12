#include "tests/support/temp_folder.h"
#include "ui/settings_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace {

class SettingsFileWrite : public ::testing::Test {
protected:
  std::filesystem::path Put(const std::string& bytes) const { return folder_.Put("tool.ini", bytes); }
  std::filesystem::path File() const { return folder_.Path() / "tool.ini"; }

  TTempFolder folder_;
};

const TSettings kSample{2, 1, "C:\\Karven\\bios.obj"};

struct WriteCase {
  const char* name;
  const char* before;
  const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class SettingsFileWriteOver : public SettingsFileWrite, public ::testing::WithParamInterface<WriteCase> {};

// Everything the file held besides the three keys survives, the keys keep
// their places, missing keys follow in the fixed order, and the line ends
// stay those of the file. Where only values change, the file keeps its own
// layout; where keys must be added, blank lines follow the INI library's
// layout, which settles after the first write.
TEST_P(SettingsFileWriteOver, KeepsEverythingElse) {
  const auto file = GetParam().before != nullptr ? Put(GetParam().before) : File();
  const TSettingsFile settingsFile(file);
  settingsFile.Write(kSample);
  EXPECT_EQ(TTempFolder::Contents(file), GetParam().after);
  EXPECT_EQ(folder_.EntryCount(), 1u) << "no temporary file is left beside it";
  settingsFile.Write(kSample);
  EXPECT_EQ(TTempFolder::Contents(file), GetParam().after) << "a second write changes nothing";
}

// A file without line ends yet gets those of the system.
#if defined(_WIN32)
constexpr const char* kNewFile = "[Config]\r\nComPort=2\r\nSelect=1\r\nCpuProgFile=C:\\Karven\\bios.obj\r\n";
#else
constexpr const char* kNewFile = "[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n";
#endif

const WriteCase kWrites[] = {
    {"NoFileYet", nullptr, kNewFile},
    {"EmptyFile", "", kNewFile},
    {"ValuesReplacedInPlace", "[Config]\nComPort=0\nSelect=0\nCpuProgFile=\n",
     "[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"KeysKeepTheirPlaces", "[Config]\nCpuProgFile=old.obj\nSelect=0\nComPort=5\n",
     "[Config]\nCpuProgFile=C:\\Karven\\bios.obj\nSelect=1\nComPort=2\n"},
    {"MissingKeysAppendedInOrder", "[Config]\nSelect=0\n",
     "[Config]\nSelect=1\nComPort=2\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"CrLfFileWithCommentsAndOtherSections",
     "; written on Windows\r\n\r\n"
     "[Window]\r\nLeft=10\r\nPath=D:\\Data\\x\r\n\r\n"
     "; the tool's own section\r\n"
     "[Config]\r\n; port box position\r\nComPort=1\r\nSelect=0\r\nExtra=kept\r\nCpuProgFile=a.obj\r\n\r\n"
     "[Zeta]\r\nComPort=7\r\n",
     "; written on Windows\r\n\r\n"
     "[Window]\r\nLeft=10\r\nPath=D:\\Data\\x\r\n\r\n"
     "; the tool's own section\r\n"
     "[Config]\r\n; port box "
     "position\r\nComPort=2\r\nSelect=1\r\nExtra=kept\r\nCpuProgFile=C:\\Karven\\bios.obj\r\n\r\n"
     "[Zeta]\r\nComPort=7\r\n"},
    {"BlankLineBeforeATrailingCommentStays",
     "[Config]\r\nComPort=0\r\nSelect=0\r\nCpuProgFile=old.obj\r\n\r\n; written by the service tool\r\n",
     "[Config]\r\nComPort=2\r\nSelect=1\r\nCpuProgFile=C:\\Karven\\bios.obj\r\n\r\n; written by the service tool\r\n"},
    {"BlanksAroundAChangedValueStay", "[Config]\n  ComPort = 0  \nSelect\t=\t0\nCpuProgFile=\n",
     "[Config]\n  ComPort = 2  \nSelect\t=\t1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"SectionAddedAfterTheOthers", "[Other]\r\nx=1\r\n",
     "[Other]\r\nx=1\r\n\r\n\r\n[Config]\r\nComPort=2\r\nSelect=1\r\nCpuProgFile=C:\\Karven\\bios.obj\r\n"},
    {"NamesInOtherCasesAreTheSameKeys", "[CONFIG]\ncomport=0\nSELECT=0\n",
     "[CONFIG]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"CommentsAfterTheLastEntryStay", "[Config]\r\nComPort=0\r\n; last words\r\n# and more\r\n",
     "[Config]\r\nComPort=2\r\nSelect=1\r\nCpuProgFile=C:\\Karven\\bios.obj\r\n; last words\r\n# and more\r\n"},
    {"FileOfCommentsOnly", "; nothing yet\n",
     "; nothing yet\n\n\n[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"QuotedOtherValuesStayQuoted", "[Other]\nName=\"a b\"\n[Config]\n",
     "[Other]\nName=\"a b\"\n\n\n[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"Utf8SignatureStays", "\xEF\xBB\xBF[Config]\nComPort=0\n",
     "\xEF\xBB\xBF[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileWriteOver, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundTripCase {
  const char* name;
  TSettings settings;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class SettingsFileRoundTrip : public SettingsFileWrite, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SettingsFileRoundTrip, ReadsBackWhatWasWritten) {
  const TSettingsFile settingsFile(File());
  settingsFile.Write(GetParam().settings);
  const TSettings read = settingsFile.Read();
  EXPECT_EQ(read.ComPort, GetParam().settings.ComPort);
  EXPECT_EQ(read.Select, GetParam().settings.Select);
  EXPECT_EQ(read.CpuProgFile, GetParam().settings.CpuProgFile);
}

const RoundTripCase kRoundTrips[] = {
    {"Defaults", {}},
    {"NoSelectionNoPage", {-1, -1, ""}},
    {"WindowsPath", {3, 1, "C:\\Program Files\\Karven\\BIOS 2001\\bios.obj"}},
    {"NetworkPath", {0, 1, "\\\\server\\share\\bios.obj"}},
    {"LinuxPathWithSemicolonAndEquals", {1, 0, "/home/t/a=b;c.obj"}},
    {"LongestText", {0, 0, std::string(2047, 'x')}},
    {"LargeNumbers", {2147483647, -2147483647 - 1, "x"}},
};

INSTANTIATE_TEST_SUITE_P(Values, SettingsFileRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that a Windows program wrote, read and written back without a
// change by the user, is the same file to the byte: its layout, its code page
// text and the way it spelled its numbers.
TEST_F(SettingsFileWrite, UnchangedSettingsLeaveTheFileAsItWas) {
  const char* const files[] = {
      "; KARVEN/2001 TOOL\r\n[Config]\r\nComPort=1\r\nSelect=1\r\n"
      "CpuProgFile=C:\\Eigene Dateien\\M\xFCller\\bios.obj\r\n\r\n; last words\r\n",
      "[Window]\r\nLeft=10\r\n\r\n[Config]\r\nComPort=0x1\r\nSelect= 1\r\nCpuProgFile=\"a b.obj\"\r\n\r\n"
      "[Zeta]\r\nx=1\r\n",
      "[Config]\nComPort=-1\nSelect=abc\nCpuProgFile=/home/m\xC3\xBCller/bios.obj\n",
  };
  for (const char* bytes : files) {
    const TSettingsFile settingsFile(Put(bytes));
    settingsFile.Write(settingsFile.Read());
    EXPECT_EQ(TTempFolder::Contents(File()), bytes);
  }
}

struct EncodingCase {
  const char* name;
  const char* stored;  // the value's bytes in the file
  const char* text;    // what the user left in the file box (UTF-8)
  const char* written;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class SettingsFileWriteEncoding : public SettingsFileWrite, public ::testing::WithParamInterface<EncodingCase> {};

// A value goes back in the encoding it was read in, so that the Windows
// program that shares the file reads it as before.
TEST_P(SettingsFileWriteEncoding, TextGoesBackInTheEncodingItWasReadIn) {
  const std::string head = "[Config]\r\nComPort=1\r\nSelect=1\r\nCpuProgFile=";
  const TSettingsFile settingsFile(Put(head + GetParam().stored + "\r\n"));
  settingsFile.Write({1, 1, GetParam().text});
  EXPECT_EQ(TTempFolder::Contents(File()), head + GetParam().written + "\r\n");
  EXPECT_EQ(settingsFile.Read().CpuProgFile, GetParam().text);
}

const EncodingCase kEncodings[] = {
    {"UnchangedCodePageTextKeepsItsBytes", "C:\\M\xFCller\\bios.obj", "C:\\M\xC3\xBCller\\bios.obj",
     "C:\\M\xFCller\\bios.obj"},
    {"ChangedCodePageTextStaysInTheCodePage", "C:\\M\xFCller\\bios.obj", "C:\\M\xC3\xBCller\\neu\xE2\x82\xAC.obj",
     "C:\\M\xFCller\\neu\x80.obj"},
    {"ChangedUtf8TextStaysUtf8", "/home/m\xC3\xBCller/a.obj", "/home/m\xC3\xBCller/b.obj", "/home/m\xC3\xBCller/b.obj"},
    // Nothing may be lost, on Windows too: what the code page cannot hold
    // reads back as UTF-8, never as a best-fit look-alike ("C:\Lodz Cech").
    {"TextTheCodePageCannotHoldIsKeptAsUtf8", "C:\\M\xFCller\\a.obj", "C:\\\xCE\xA9\\b.obj", "C:\\\xCE\xA9\\b.obj"},
    {"PolishAndCzechLettersAreKeptWhole", "C:\\M\xFCller\\a.obj",
     "C:\\\xC5\x81\xC3\xB3"
     "d\xC5\xBA \xC4\x8C"
     "ech\\plik \xC5\x91.hex",
     "C:\\\xC5\x81\xC3\xB3"
     "d\xC5\xBA \xC4\x8C"
     "ech\\plik \xC5\x91.hex"},
    {"UnchangedQuotedTextKeepsItsQuotes", "\"C:\\My Files\\a.obj\"", "C:\\My Files\\a.obj", "\"C:\\My Files\\a.obj\""},
};

INSTANTIATE_TEST_SUITE_P(Values, SettingsFileWriteEncoding, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinkKeyCase {
  const char* name;
  bool TSettings::*field;
  const char* before;
  bool on;
  const char* after;
};

void PrintTo(const LinkKeyCase& c, std::ostream* out) { *out << c.name; }

class SettingsFileWriteLinkKey : public SettingsFileWrite, public ::testing::WithParamInterface<LinkKeyCase> {};

// Files of earlier versions do not grow a flag's key (a link, the keeping of
// the EEPROM) while it stays off.
TEST_P(SettingsFileWriteLinkKey, WrittenWhereTheFileHasItOrItIsOn) {
  TSettings settings = kSample;
  settings.*GetParam().field = GetParam().on;
  TSettingsFile(Put(GetParam().before)).Write(settings);
  EXPECT_EQ(TTempFolder::Contents(File()), GetParam().after);
}

const LinkKeyCase kLinkKeys[] = {
    {"OffAndMissingStaysMissing", &TSettings::FastLink, "[Config]\nComPort=2\n", false,
     "[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"OnAndMissingIsAddedLast", &TSettings::FastLink, "[Config]\nComPort=2\n", true,
     "[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\nFastLink=1\n"},
    {"UnchangedStaysAsRead", &TSettings::FastLink, "[Config]\nFastLink=0x1\nComPort=0\nSelect=0\nCpuProgFile=\n", true,
     "[Config]\nFastLink=0x1\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"UnknownValueReadAsOffStays", &TSettings::FastLink,
     "[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\nFastLink=2\n", false,
     "[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\nFastLink=2\n"},
    {"ChangedIsWrittenInPlace", &TSettings::FastLink,
     "[Config]\nComPort=2\nFastLink=1\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n", false,
     "[Config]\nComPort=2\nFastLink=0\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"FtdiOffAndMissingStaysMissing", &TSettings::FtdiLink, "[Config]\nComPort=2\n", false,
     "[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
    {"FtdiOnAndMissingIsAddedLast", &TSettings::FtdiLink, "[Config]\nComPort=2\n", true,
     "[Config]\nComPort=2\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\nFtdiLink=1\n"},
    {"FtdiChangedIsWrittenInPlace", &TSettings::FtdiLink,
     "[Config]\nComPort=2\nFtdiLink=1\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n", false,
     "[Config]\nComPort=2\nFtdiLink=0\nSelect=1\nCpuProgFile=C:\\Karven\\bios.obj\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileWriteLinkKey, ::testing::ValuesIn(kLinkKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// A line break would end the value early and could add keys of its own.
TEST_F(SettingsFileWrite, TextStopsAtALineBreak) {
  const TSettingsFile settingsFile(File());
  settingsFile.Write({0, 0, "a.obj\r\n[Config]\r\nComPort=9"});
  EXPECT_EQ(settingsFile.Read().CpuProgFile, "a.obj");
  EXPECT_EQ(settingsFile.Read().ComPort, 0);
}

#if !defined(_WIN32)
// Symbolic links and owner/group/other rights are POSIX matters; Windows
// programs make no symbolic links without a privilege and keep only a
// read-only flag.
TEST_F(SettingsFileWrite, WritesThroughASymbolicLink) {
  const auto real = folder_.Put("real.ini", "[Other]\nx=1\n");
  const auto link = folder_.Path() / "link.ini";
  std::filesystem::create_symlink(real, link);
  TSettingsFile(link).Write(kSample);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TSettingsFile(real).Read().ComPort, 2);
}

TEST_F(SettingsFileWrite, KeepsTheAccessRightsOfTheOldFile) {
  namespace fs = std::filesystem;
  const auto file = Put("[Config]\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  TSettingsFile(file).Write(kSample);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// Names the file, so that the person reading the error knows where to look.
void ExpectErrorNaming(const TSettingsFile& settingsFile) {
  try {
    settingsFile.Write(kSample);
    ADD_FAILURE() << "no error for " << settingsFile.Path();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(settingsFile.Path().string()), std::string::npos) << error.what();
  }
}

TEST_F(SettingsFileWrite, FolderThatTakesNoNewFilesThrows) {
  // /proc refuses new files and folders even to the super-user.
  ExpectErrorNaming(TSettingsFile("/proc/karven-settings-test.ini"));
  ExpectErrorNaming(TSettingsFile("/proc/karven-settings-test/tool.ini"));
}

TEST_F(SettingsFileWrite, FolderInPlaceOfTheFileThrows) {
  std::filesystem::create_directory(File());
  ExpectErrorNaming(TSettingsFile(File()));
  EXPECT_TRUE(std::filesystem::is_directory(File()));
}

// The user's own settings folder need not exist before the first close.
TEST_F(SettingsFileWrite, MissingFolderIsCreated) {
  const TSettingsFile settingsFile(folder_.Path() / "config" / "KARVEN TOOL" / "tool.ini");
  settingsFile.Write(kSample);
  EXPECT_EQ(settingsFile.Read().CpuProgFile, kSample.CpuProgFile);
}

TEST_F(SettingsFileWrite, FileInPlaceOfTheFolderThrows) {
  folder_.Put("config", "not a folder");
  ExpectErrorNaming(TSettingsFile(folder_.Path() / "config" / "tool.ini"));
}

TEST_F(SettingsFileWrite, ReadOnlyFolderThrowsAndLeavesTheOldFile) {
  namespace fs = std::filesystem;
  const std::string old = "[Config]\r\nComPort=4\r\n";
  const auto file = Put(old);
  fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (std::FILE* probe = std::fopen((folder_.Path() / "probe").string().c_str(), "wb")) {
    std::fclose(probe);
    GTEST_SKIP() << "this user may write into read-only folders; the failed write below covers the old file";
  }
  ExpectErrorNaming(TSettingsFile(file));
  EXPECT_EQ(TTempFolder::Contents(file), old);
  EXPECT_EQ(folder_.EntryCount(), 1u);
}

#if !defined(_WIN32)
// Limits the size of files this process may write while it lives, so that a
// write fails half-way whatever the user's rights. Windows has no such limit.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(SettingsFileWrite, FailedWriteLeavesTheOldFileWhole) {
  const std::string old = "[Other]\r\nx=1\r\n[Config]\r\nComPort=4\r\nSelect=1\r\nCpuProgFile=old.obj\r\n";
  const auto file = Put(old);
  const TSettingsFile settingsFile(file);
  {
    FileSizeLimit limit(512);
    EXPECT_THROW(settingsFile.Write({1, 0, std::string(4096, 'y')}), std::runtime_error);
  }
  EXPECT_EQ(TTempFolder::Contents(file), old);
  EXPECT_EQ(folder_.EntryCount(), 1u) << "the half-written temporary file is removed";
}
#endif

}  // namespace
