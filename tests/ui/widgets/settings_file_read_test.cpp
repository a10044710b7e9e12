#include "tests/support/temp_folder.h"
#include "ui/settings_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SettingsFileRead : public ::testing::Test {
protected:
  TSettings ReadText(const std::string& bytes) const { return TSettingsFile(folder_.Put("tool.ini", bytes)).Read(); }

  TTempFolder folder_;
};

TEST_F(SettingsFileRead, MissingFileGivesDefaults) {
  const TSettings settings = TSettingsFile(folder_.Path() / "absent.ini").Read();
  EXPECT_EQ(settings.ComPort, 0);
  EXPECT_EQ(settings.Select, 0);
  EXPECT_EQ(settings.CpuProgFile, "");
}

TEST_F(SettingsFileRead, FolderInPlaceOfFileGivesDefaults) {
  std::filesystem::create_directory(folder_.Path() / "tool.ini");
  const TSettings settings = TSettingsFile(folder_.Path() / "tool.ini").Read();
  EXPECT_EQ(settings.ComPort, 0);
  EXPECT_EQ(settings.Select, 0);
  EXPECT_EQ(settings.CpuProgFile, "");
}

struct FileCase {
  const char* name;
  const char* bytes;
  int comPort;
  int select;
  const char* cpuProgFile;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class SettingsFileReadFile : public SettingsFileRead, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileReadFile, ReadsWhatAWindowsProgramWouldRead) {
  const TSettings settings = ReadText(GetParam().bytes);
  EXPECT_EQ(settings.ComPort, GetParam().comPort);
  EXPECT_EQ(settings.Select, GetParam().select);
  EXPECT_EQ(settings.CpuProgFile, GetParam().cpuProgFile);
}

const FileCase kFiles[] = {
    {"EmptyFile", "", 0, 0, ""},
    {"SectionWithoutKeys", "[Config]\n", 0, 0, ""},
    {"KeysInAnotherSection", "[Other]\nComPort=3\nSelect=1\nCpuProgFile=x.obj\n", 0, 0, ""},
    {"KeysOutsideAnySection", "ComPort=3\nSelect=1\n[Config]\n", 0, 0, ""},
    {"OnlySomeKeys", "[Config]\nSelect=1\n", 0, 1, ""},
    {"AllKeysLf", "[Config]\nComPort=2\nSelect=1\nCpuProgFile=/home/t/bios.obj\n", 2, 1, "/home/t/bios.obj"},
    {"WindowsFileWithCrLfBackslashesCommentsAndOtherSections",
     "; written by the service tool\r\n"
     "[Window]\r\nLeft=10\r\nComPort=9\r\n\r\n"
     "[Config]\r\n"
     "; the port box position\r\n"
     "ComPort=1\r\n"
     "Select=1\r\n"
     "CpuProgFile=C:\\Program Files\\Karven\\BIOS 2001\\bios.obj\r\n"
     "\r\n[Last]\r\nSelect=0\r\n",
     1, 1, "C:\\Program Files\\Karven\\BIOS 2001\\bios.obj"},
    {"NetworkPathKeepsItsDoubleBackslash", "[Config]\r\nCpuProgFile=\\\\server\\share\\x.obj\r\n", 0, 0,
     "\\\\server\\share\\x.obj"},
    {"NamesInOtherCases", "[CONFIG]\r\ncomport=3\r\nSELECT=1\r\ncpuprogfile=a.obj\r\n", 3, 1, "a.obj"},
    {"BlanksAroundNamesAndValues", "  [Config]  \n  ComPort  =  4  \n\tSelect\t=\t1\t\nCpuProgFile =  a b.obj  \n", 4,
     1, "a b.obj"},
    {"QuotedValuesLoseTheirQuotes", "[Config]\nComPort=\"5\"\nCpuProgFile=\"C:\\My Files\\a.obj\"\n", 5, 0,
     "C:\\My Files\\a.obj"},
    {"SingleQuotesToo", "[Config]\nCpuProgFile='a.obj'\n", 0, 0, "a.obj"},
    {"UnmatchedQuoteStays", "[Config]\nCpuProgFile=\"a.obj\n", 0, 0, "\"a.obj"},
    {"SemicolonInsideAValueIsText", "[Config]\nCpuProgFile=a;b.obj\n", 0, 0, "a;b.obj"},
    {"FirstOfRepeatedKeysCounts", "[Config]\nComPort=1\nComPort=2\n", 1, 0, ""},
    {"RepeatedSectionsAreOne", "[Config]\nComPort=1\n[Other]\nx=1\n[Config]\nSelect=1\n", 1, 1, ""},
    {"Utf8SignatureIsNotPartOfTheFirstLine", "\xEF\xBB\xBF[Config]\nComPort=6\n", 6, 0, ""},
    {"EmptyText", "[Config]\nCpuProgFile=\n", 0, 0, ""},
    // Windows programs write the file in their 8-bit code page; the tool's
    // texts are UTF-8.
    {"CodePageUmlaut", "[Config]\r\nCpuProgFile=C:\\Eigene Dateien\\M\xFCller\\bios.obj\r\n", 0, 0,
     "C:\\Eigene Dateien\\M\xC3\xBCller\\bios.obj"},
    {"CodePageEuroSignAndDashes", "[Config]\nCpuProgFile=\x80\x96\x97\xA0.obj\n", 0, 0,
     "\xE2\x82\xAC\xE2\x80\x93\xE2\x80\x94\xC2\xA0.obj"},
    // UTF-8 is told apart on every system: the tool writes what the code
    // page cannot hold as UTF-8 (Windows read every value in the code page
    // before).
    {"Utf8Umlaut", "[Config]\nCpuProgFile=/home/m\xC3\xBCller/bios.obj\n", 0, 0, "/home/m\xC3\xBCller/bios.obj"},
    {"Utf8WithALoneCodePageByteIsCodePage", "[Config]\nCpuProgFile=\xC3\xBC\xFC\n", 0, 0, "\xC3\x83\xC2\xBC\xC3\xBC"},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileReadFile, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntegerCase {
  const char* name;
  const char* value;
  int expected;
};

void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.name << " \"" << c.value << "\""; }

class SettingsFileReadInteger : public SettingsFileRead, public ::testing::WithParamInterface<IntegerCase> {};

// Both integer keys follow one rule; a value that is not a whole integer gives
// the default, never a part of it.
TEST_P(SettingsFileReadInteger, BothIntegerKeysReadTheSameWay) {
  const std::string value = GetParam().value;
  const TSettings settings = ReadText("[Config]\r\nComPort=" + value + "\r\nSelect=" + value + "\r\n");
  EXPECT_EQ(settings.ComPort, GetParam().expected);
  EXPECT_EQ(settings.Select, GetParam().expected);
}

const IntegerCase kIntegers[] = {
    {"Decimal", "12", 12},
    {"Zero", "0", 0},
    {"LeadingZeros", "007", 7},
    {"Negative", "-1", -1},
    {"ExplicitPlus", "+5", 5},
    {"HexLowerPrefix", "0x1F", 31},
    {"HexUpperPrefix", "0X10", 16},
    {"HexLowerCaseDigits", "0xff", 255},
    {"HexLargestPositive", "0x7FFFFFFF", 2147483647},
    {"HexAllOnesIsMinusOne", "0xFFFFFFFF", -1},
    {"LargestInt", "2147483647", 2147483647},
    {"SmallestInt", "-2147483648", -2147483647 - 1},
    {"LeadingBlank", " 7", 7},
    {"Quoted", "\"8\"", 8},
    {"Empty", "", 0},
    {"TrailingLetters", "12abc", 0},
    {"LettersOnly", "abc", 0},
    {"InnerBlank", "1 2", 0},
    {"SignOnly", "-", 0},
    {"TwoSigns", "+-5", 0},
    {"DoublePlus", "++5", 0},
    {"PrefixWithoutDigits", "0x", 0},
    {"BadHexDigit", "0x1G", 0},
    {"SignedHex", "-0x10", 0},
    {"HexWithoutPrefix", "1F", 0},
    {"DollarHex", "$10", 0},
    {"Fraction", "1.5", 0},
    {"TooLarge", "2147483648", 0},
    {"TooSmall", "-2147483649", 0},
    {"HexTooLarge", "0x100000000", 0},
};

INSTANTIATE_TEST_SUITE_P(Values, SettingsFileReadInteger, ::testing::ValuesIn(kIntegers),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextLengthCase {
  std::size_t stored;
  std::size_t read;
};

class SettingsFileReadTextLength : public SettingsFileRead, public ::testing::WithParamInterface<TextLengthCase> {};

TEST_P(SettingsFileReadTextLength, TextIsCutAfter2047Characters) {
  std::string stored;
  for (std::size_t i = 0; i < GetParam().stored; ++i) stored += static_cast<char>('a' + i % 26);
  const TSettings settings = ReadText("[Config]\r\nCpuProgFile=" + stored + "\r\nSelect=1\r\n");
  EXPECT_EQ(settings.CpuProgFile, stored.substr(0, GetParam().read));
  EXPECT_EQ(settings.Select, 1) << "the key after a long value is still read";
}

INSTANTIATE_TEST_SUITE_P(Lengths, SettingsFileReadTextLength,
                         ::testing::Values(TextLengthCase{1, 1}, TextLengthCase{2046, 2046}, TextLengthCase{2047, 2047},
                                           TextLengthCase{2048, 2047}, TextLengthCase{100000, 2047}));

// Only a 1 chooses the fast link or the bit-bang link; whatever else stands
// there keeps the default link.
TEST_F(SettingsFileRead, LinkSwitchesAreOnForAOneOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},        {"KEY=0\n", false},   {"KEY=1\n", true}, {"key = 0x1\n", true},
      {"KEY=2\n", false}, {"KEY=yes\n", false}, {"KEY=\n", false},
  };
  const std::pair<const char*, bool TSettings::*> keys[] = {{"FastLink", &TSettings::FastLink},
                                                            {"FtdiLink", &TSettings::FtdiLink}};
  for (const auto& [key, field] : keys) {
    for (const auto& [pattern, on] : cases) {
      std::string line = pattern;
      for (const char* name : {"KEY", "key"})
        if (const auto at = line.find(name); at != std::string::npos) line.replace(at, 3, key);
      const TSettings read = ReadText("[Config]\n" + line);
      EXPECT_EQ(read.*field, on) << line;
      EXPECT_FALSE(read.FastLink && read.FtdiLink) << line;
    }
  }
}

// Keeping the EEPROM is off unless the file says 1, and apart from the link.
TEST_F(SettingsFileRead, KeepEepromIsOnForAOneOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"KeepEeprom=0\n", false},
      {"KeepEeprom=1\n", true},
      {"keepeeprom=1\nFastLink=0\n", true},
      {"KeepEeprom=yes\n", false},
      {"FastLink=1\n", false},
  };
  for (const auto& [line, on] : cases) EXPECT_EQ(ReadText(std::string("[Config]\n") + line).KeepEeprom, on) << line;
}

// The cut after 2,047 bytes must not leave half a character behind.
TEST_F(SettingsFileRead, Utf8TextIsNotCutInsideACharacter) {
  const std::string stored = std::string(2046, 'a') + "\xC3\xBC";
  EXPECT_EQ(ReadText("[Config]\nCpuProgFile=" + stored + "\n").CpuProgFile, std::string(2046, 'a'));
}

}  // namespace
