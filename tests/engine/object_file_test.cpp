#include "engine/files/object_file.h"

#include "engine/bupdate.h"
#include "engine/files/file_reader.h"
#include "engine/files/object_file_opener.h"
#include "engine/files/object_file_writer.h"
#include "sim/virtual_clock.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/recording_observer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {
#ifdef _WIN32
constexpr std::int32_t NegativeSeekError = 131;  // ERROR_NEGATIVE_SEEK
#else
constexpr std::int32_t NegativeSeekError = EINVAL;
#endif
constexpr std::int32_t FileNotFoundError = 2;  // ENOENT and ERROR_FILE_NOT_FOUND alike

using TWords = std::map<std::uint32_t, std::uint16_t>;

class ObjectFileTest : public ::testing::Test {
protected:
  // Loads `file` after filling the image and the highest word address with
  // leftovers that the load must clear.
  std::int32_t Load(const TObjectFileWriter& file) {
    file.WriteTo(Folder / "program.obj");
    return LoadNamed(Folder / "program.obj");
  }

  std::int32_t LoadNamed(const std::filesystem::path& path) {
    Engine.FlashImage.fill(0x5A);
    Engine.HighestWordAddress = 1234;
    return LoadObjectFile(path.string(), Engine.FlashImage, Engine.HighestWordAddress);
  }

  // Every word of the image is the expected one or erased flash.
  void ExpectImage(const TWords& words) const {
    for (std::uint32_t w = 0; w <= TBupdate::MaxWordAddress; ++w) {
      const auto found = words.find(w);
      const std::uint16_t expected = found == words.end() ? 0xFFFF : found->second;
      const std::uint16_t actual =
          static_cast<std::uint16_t>(Engine.FlashImage[2 * w] | (Engine.FlashImage[2 * w + 1] << 8));
      if (actual != expected) {
        ADD_FAILURE() << "word 0x" << std::hex << w << " is 0x" << actual << ", expected 0x" << expected;
        return;
      }
    }
  }

  TTempFolder Folder;
  TRecordingObserver Observer;
  TVirtualClock Clock;
  TBupdate Engine{Observer, Clock};
};

struct TLoadCase {
  const char* Name;
  TObjectFileWriter File;
  std::int32_t Result;
  std::int32_t Highest;
  TWords Words;
};

class ObjectFileLoadTest : public ObjectFileTest, public ::testing::WithParamInterface<TLoadCase> {};

TEST_P(ObjectFileLoadTest, FillsTheImageAndTheHighestWordAddress) {
  const TLoadCase& c = GetParam();
  EXPECT_EQ(Load(c.File), c.Result);
  EXPECT_EQ(Engine.HighestWordAddress, c.Highest);
  ExpectImage(c.Words);
}

TObjectFileWriter File() { return TObjectFileWriter(); }
// 10 header bytes and the writer's default gap of 16.
constexpr std::int32_t FirstRecord = 26;

INSTANTIATE_TEST_SUITE_P(
    Files, ObjectFileLoadTest,
    ::testing::Values(
        // A file without records is refused, whatever its record length.
        TLoadCase{"NoRecords", File(), 103, 0, {}},
        TLoadCase{"EndEqualsStart", File().Word(5, 0x1234).End(FirstRecord), 103, 0, {}},
        TLoadCase{"EndBelowStart", File().Word(5, 0x1234).End(12), 103, 0, {}},
        TLoadCase{"EndNegative", File().Word(5, 0x1234).End(INT32_MIN + 100), 103, 0, {}},
        TLoadCase{"NoRecordsOfLengthZero", File().RecordLength(0), 103, 0, {}},
        TLoadCase{"NoRecordsOfLengthFour", File().RecordLength(4).Word(1, 0x1111).End(FirstRecord), 103, 0, {}},
        TLoadCase{"EmptyFile", File().CutTo(0), 100, 0, {}},
        TLoadCase{"ShorterThanTheHeader", File().Word(5, 0x1234).CutTo(9), 100, 0, {}},
        TLoadCase{"RecordAreaPastTheEndOfTheFile",
                  File().Word(1, 0x1111).Word(2, 0x2222).Word(3, 0x3333).CutTo(FirstRecord + 2 * 9 + 4),
                  100,
                  2,
                  {{1, 0x1111}, {2, 0x2222}}},
        TLoadCase{"StartBeyondTheEndOfTheFile", File().Word(1, 0x1111).Start(1000).End(2000), 100, 0, {}},
        TLoadCase{"StartNegative", File().Word(1, 0x1111).Start(-16), NegativeSeekError, 0, {}},
        TLoadCase{"WordSixteen", File().Word(16, 0xC012), 0, 16, {{16, 0xC012}}},
        TLoadCase{"HighestIsTheLargestNotTheLast",
                  File().Word(5, 0x0505).Word(9, 0x0909).Word(2, 0x0202),
                  0,
                  9,
                  {{5, 0x0505}, {9, 0x0909}, {2, 0x0202}}},
        TLoadCase{"TheLaterRecordWins", File().Word(7, 0x1111).Word(7, 0x2222), 0, 7, {{7, 0x2222}}},
        TLoadCase{"HeaderByteNineIgnored", File().Word(3, 0xABCD).Byte9(0xA5), 0, 3, {{3, 0xABCD}}},
        TLoadCase{"BytesAfterTheEndAreNotRead",
                  File().Word(3, 0xABCD).Trailer({0, 0, 0x40, 0xDE, 0xAD, 0, 0, 0, 0}),
                  0,
                  3,
                  {{3, 0xABCD}}},
        TLoadCase{"ARecordThatBeginsBeforeTheEndIsUsedWhole",
                  File().Word(1, 0x1111).Word(2, 0x2222).Word(3, 0x3333).End(FirstRecord + 9 + 3),
                  0,
                  2,
                  {{1, 0x1111}, {2, 0x2222}}},
        TLoadCase{"LastWordOfTheImage", File().Word(32767, 0xBEEF), 0, 32767, {{32767, 0xBEEF}}},
        TLoadCase{"AddressBeyondTheImageKeepsWhatCameBefore",
                  File().Word(3, 0x0303).Word(8, 0x0808).Word(32768, 0xDEAD).Word(9, 0x0909),
                  101,
                  8,
                  {{3, 0x0303}, {8, 0x0808}}},
        TLoadCase{"AddressAtTheTopOfTwentyFourBits", File().Word(0xFFFFFF, 0xDEAD), 101, 0, {}},
        TLoadCase{"RecordLengthZero", File().RecordLength(0).Word(1, 0x1111).End(FirstRecord + 9), 102, 0, {}},
        TLoadCase{"RecordLengthFour", File().RecordLength(4).Word(1, 0x1111), 102, 0, {}},
        TLoadCase{"RecordLengthFive",
                  File().RecordLength(5).Word(1, 0x1111).Word(4, 0x4444),
                  0,
                  4,
                  {{1, 0x1111}, {4, 0x4444}}},
        TLoadCase{"RecordLengthTwelve",
                  File().RecordLength(12).Word(1, 0x1111).Word(4, 0x4444).Word(2, 0x2222),
                  0,
                  4,
                  {{1, 0x1111}, {4, 0x4444}, {2, 0x2222}}},
        TLoadCase{"RecordLength255",
                  File().RecordLength(255).Word(6, 0x6666).Word(5, 0x5555),
                  0,
                  6,
                  {{6, 0x6666}, {5, 0x5555}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ObjectFileTest, AWordGoesToTheImageLowByteFirst) {
  ASSERT_EQ(Load(File().Word(16, 0xC012)), 0);
  EXPECT_EQ(Engine.FlashImage[32], 0x12);
  EXPECT_EQ(Engine.FlashImage[33], 0xC0);
  EXPECT_EQ(Engine.WordCount(), 17);
}

TEST_F(ObjectFileTest, AMissingFileGivesTheSystemsNotFoundNumber) {
  EXPECT_EQ(LoadNamed(Folder / "gone.obj"), FileNotFoundError);
  EXPECT_EQ(Engine.HighestWordAddress, 0);
  ExpectImage({});
}

TEST_F(ObjectFileTest, TheNameIsTakenAsItStands) {
  File().Word(2, 0x2222).WriteTo(Folder / " spaced.obj");
  EXPECT_EQ(LoadNamed(Folder / " spaced.obj"), 0);
  EXPECT_EQ(LoadNamed(Folder / "spaced.obj"), FileNotFoundError);
}

TEST_F(ObjectFileTest, AFileThatAnotherProgramHasOpenForWritingLoads) {
  File().Word(2, 0x2222).WriteTo(Folder / "program.obj");
  std::ofstream other(Folder / "program.obj", std::ios::binary | std::ios::app);
  ASSERT_TRUE(other.is_open());
  EXPECT_EQ(LoadNamed(Folder / "program.obj"), 0);
  ExpectImage({{2, 0x2222}});
}

TEST_F(ObjectFileTest, AReadOnlyFileLoads) {
  const std::filesystem::path path = Folder / "program.obj";
  File().Word(2, 0x2222).Word(3, 0x3333).WriteTo(path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
#ifndef _WIN32
  // The superuser may open any file for writing, so the load runs in a child
  // that has given up those rights.
  if (::geteuid() == 0) {
    constexpr int cannotDropRights = 77;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(cannotDropRights);
      const std::int32_t result = LoadNamed(path);
      ::_exit(result == 0 && Engine.HighestWordAddress == 3 ? 0 : 1 + (result & 0x3F));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannotDropRights) GTEST_SKIP() << "cannot give up the superuser's rights here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "load failed in the child (status " << WEXITSTATUS(status) - 1 << ")";
    return;
  }
#endif
  EXPECT_EQ(LoadNamed(path), 0);
  ExpectImage({{2, 0x2222}, {3, 0x3333}});
}

// The file layer with one call made to fail; everything else reaches the
// real file.
class TFaultyReader final : public TFileReader {
public:
  struct TFaults {
    int ReadNumber = 0;  // which read fails (1 = the header), 0 for none
    int ReadError = 0;
    int PositionNumber = 0;
    int PositionError = 0;
    int CloseError = 0;
  };

  TFaultyReader(std::unique_ptr<TFileReader> inner, TFaults faults, int& closes)
      : Inner_(std::move(inner)), Faults_(faults), Closes_(closes) {}

  int Read(std::uint8_t* buffer, std::size_t count, std::size_t& got) override {
    if (++Reads_ == Faults_.ReadNumber) return Faults_.ReadError;
    return Inner_->Read(buffer, count, got);
  }
  int Seek(std::int32_t offset) override { return Inner_->Seek(offset); }
  int Position(std::int64_t& offset) override {
    if (++Positions_ == Faults_.PositionNumber) return Faults_.PositionError;
    return Inner_->Position(offset);
  }
  int Close() override {
    ++Closes_;
    const int error = Inner_->Close();
    return Faults_.CloseError != 0 ? Faults_.CloseError : error;
  }

private:
  std::unique_ptr<TFileReader> Inner_;
  TFaults Faults_;
  int& Closes_;
  int Reads_ = 0;
  int Positions_ = 0;
};

class ObjectFileLayerTest : public ObjectFileTest {
protected:
  std::int32_t LoadWith(TFaultyReader::TFaults faults) {
    File().Word(1, 0x1111).Word(2, 0x2222).Word(3, 0x3333).WriteTo(Folder / "program.obj");
    const auto open = [&](const std::string& name, int& error) -> std::unique_ptr<TFileReader> {
      auto inner = OpenFileForReading(name, error);
      if (!inner) return nullptr;
      return std::make_unique<TFaultyReader>(std::move(inner), faults, Closes);
    };
    return LoadObjectFileFrom((Folder / "program.obj").string(), open, Engine.FlashImage, Engine.HighestWordAddress);
  }
  int Closes = 0;
};

TEST_F(ObjectFileLayerTest, AFailedReadEndsTheLoadWithItsNumberAndClosesTheFile) {
  TFaultyReader::TFaults faults;
  faults.ReadNumber = 3;  // the header, the first record, then this
  faults.ReadError = EIO;
  EXPECT_EQ(LoadWith(faults), EIO);
  EXPECT_EQ(Closes, 1);
  EXPECT_EQ(Engine.HighestWordAddress, 1);
  ExpectImage({{1, 0x1111}});
}

TEST_F(ObjectFileLayerTest, AFailedPositionQueryEndsTheLoadWithItsNumber) {
  TFaultyReader::TFaults faults;
  faults.PositionNumber = 2;
  faults.PositionError = EBADF;
  EXPECT_EQ(LoadWith(faults), EBADF);
  EXPECT_EQ(Closes, 1);
  ExpectImage({{1, 0x1111}});
}

TEST_F(ObjectFileLayerTest, AFailedCloseAfterACompleteReadPassesToTheCaller) {
  TFaultyReader::TFaults faults;
  faults.CloseError = EIO;
  try {
    LoadWith(faults);
    FAIL() << "the failed close went unseen";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EIO);
  }
  EXPECT_EQ(Closes, 1);
}

TEST_F(ObjectFileLayerTest, AFailedCloseAfterAFailedReadKeepsTheReadsNumber) {
  TFaultyReader::TFaults faults;
  faults.ReadNumber = 1;
  faults.ReadError = EIO;
  faults.CloseError = EBADF;
  EXPECT_EQ(LoadWith(faults), EIO);
  EXPECT_EQ(Closes, 1);
}

struct TExistsCase {
  const char* Name;
  std::string Relative;  // under the test's folder; "-" for the empty name
  bool Exists;
};

class FileExistsTest : public ::testing::TestWithParam<TExistsCase> {
protected:
  TTempFolder Folder;
};

TEST_P(FileExistsTest, OnlyAnExistingFileCounts) {
  std::ofstream(Folder / "program.obj") << "x";
  std::filesystem::create_directory(Folder / "folder.obj");
  const std::string name = GetParam().Relative == "-" ? std::string() : (Folder / GetParam().Relative).string();
  EXPECT_EQ(FileExists(name), GetParam().Exists);
}

INSTANTIATE_TEST_SUITE_P(Names, FileExistsTest,
                         ::testing::Values(TExistsCase{"File", "program.obj", true},
                                           TExistsCase{"Folder", "folder.obj", false},
                                           TExistsCase{"Missing", "missing.obj", false},
                                           TExistsCase{"Empty", "-", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The object file that avra made of data/sample_program.asm (see the README
// there).
const std::filesystem::path DataFolder = ENGINE_TEST_DATA_DIR;

TEST_F(ObjectFileTest, AnObjectFileOfTheAssemblerLoadsToItsWords) {
  EXPECT_EQ(LoadNamed(DataFolder / "sample_program.obj"), 0);
  EXPECT_EQ(Engine.HighestWordAddress, 0x21);
  ExpectImage({{0x00, 0xC00F},
               {0x10, 0xEF0F},
               {0x11, 0xBB07},
               {0x12, 0xE515},
               {0x13, 0xBB18},
               {0x14, 0x9510},
               {0x15, 0xCFFD},
               {0x20, 0x1234},
               {0x21, 0xABCD}});
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ObjectFileWriterTest, WritesTheAssemblersFileByteForByte) {
  const std::vector<TObjectRecord> records{
      {0x00, 0xC00F, 0, 0x08, 0}, {0x10, 0xEF0F, 0, 0x0B, 0}, {0x11, 0xBB07, 0, 0x0C, 0},
      {0x12, 0xE515, 0, 0x0D, 0}, {0x13, 0xBB18, 0, 0x0F, 0}, {0x14, 0x9510, 0, 0x10, 0},
      {0x15, 0xCFFD, 0, 0x11, 0}, {0x20, 0x1234, 0, 0x13, 0}, {0x21, 0xABCD, 0, 0x13, 0}};
  // Each string with its zero, and the list of source names ends in one more.
  const TObjectFileContent content{.Title = Bytes(std::string_view("AVR Object File", 16)),
                                   .Records = records,
                                   .SourceNames = Bytes(std::string_view("sample_program.asm\0", 20))};
  const std::string expected = TTempFolder::Contents(DataFolder / "sample_program.obj");
  EXPECT_EQ(ObjectFileBytes(content), Bytes(expected));
}

struct TRoundTripCase {
  const char* Name;
  TObjectFileContent Content;
};

class ObjectFileRoundTripTest : public ObjectFileTest, public ::testing::WithParamInterface<TRoundTripCase> {};

TEST_P(ObjectFileRoundTripTest, TheReaderGetsBackEveryWordTheWriterWrote) {
  const TObjectFileContent& content = GetParam().Content;
  ASSERT_TRUE(WriteObjectFile(Folder / "written.obj", ObjectFileBytes(content)));
  EXPECT_EQ(LoadNamed(Folder / "written.obj"), 0);
  TWords words;
  std::int32_t highest = 0;
  for (const TObjectRecord& record : content.Records) {
    words[record.Address] = record.Word;
    highest = std::max(highest, static_cast<std::int32_t>(record.Address));
  }
  EXPECT_EQ(Engine.HighestWordAddress, highest);
  ExpectImage(words);
}

std::vector<TObjectRecord> AllSourceFieldsSet(std::vector<TObjectRecord> records) {
  for (TObjectRecord& record : records) {
    record.SourceFile = 0xFF;
    record.Line = 0xFFFF;
    record.Macro = 0xFF;
  }
  return records;
}

const std::vector<std::uint16_t> SomeWords{0xEF0F, 0x0000, 0xFFFF, 0x1234, 0xFEDC};

INSTANTIATE_TEST_SUITE_P(
    Contents, ObjectFileRoundTripTest,
    ::testing::Values(
        TRoundTripCase{"FromAddressZero", {.Records = RecordsFromAddressZero(SomeWords)}},
        TRoundTripCase{"TitleAndSourceNames",
                       {.Title = Bytes("AVR Object File"),
                        .Records = RecordsFromAddressZero(SomeWords),
                        .SourceNames = Bytes("main.asm")}},
        TRoundTripCase{"SourceFieldsSet", {.Records = AllSourceFieldsSet(RecordsFromAddressZero(SomeWords))}},
        TRoundTripCase{"ScatteredAndOutOfOrder", {.Records = {{0x7FFF, 0xAAAA}, {0x0100, 0x5555}, {0x0003, 0x0102}}}},
        TRoundTripCase{"ShortestRecords", {.Records = RecordsFromAddressZero(SomeWords), .RecordLength = 5}},
        TRoundTripCase{
            "LongRecordsFilled",
            {.Records = AllSourceFieldsSet(RecordsFromAddressZero(SomeWords)), .RecordLength = 255, .Filler = 0xA5}},
        TRoundTripCase{"HeaderCountOfManySources",
                       {.Records = RecordsFromAddressZero(SomeWords), .SourceFileCount = 7}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(AssemblerOutputTest, AvraStillMakesTheSameObjectFile) {
#ifdef _WIN32
  GTEST_SKIP() << "avra runs on the build machine only";
#else
  const auto ReadAll = [](const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  if (std::system("command -v avra >/dev/null 2>&1") != 0) GTEST_SKIP() << "avra is not on the PATH";
  TTempFolder folder;
  std::filesystem::copy_file(DataFolder / "sample_program.asm", folder / "sample_program.asm");
  const std::string command = "cd '" + folder.Path().string() + "' && avra sample_program.asm >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadAll(folder / "sample_program.obj"), ReadAll(DataFolder / "sample_program.obj"));
#endif
}
}  // namespace
