// The update from an Intel HEX file: chosen by content, programmed as an
// object file would be, and every refusal shown before the erase.

#include "engine/files/program_file.h"

#include "engine/controller_table.h"
#include "engine/procedures/update_procedure.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/hex_text.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"
#include "platform/system_error_text.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {
using ::testing::ElementsAre;

class HexUpdateTest : public TEngineTest {
protected:
  HexUpdateTest() { Observer.ResetDisplays(); }

  void WriteText(const std::string& text, const char* name = "program.hex") {
    std::ofstream(Folder / name, std::ios::binary) << text;
    ProgramFile = (Folder / name).string();
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const TErrorBoxSeen& box : Observer.ErrorBoxes) texts.push_back(box.Text);
    return texts;
  }

  TTempFolder Folder;
};

TEST_F(HexUpdateTest, ProgramsTheFlashAsTheFileGivesItWithGapsErased) {
  AttachTarget(TAvrPart::AT90S8515);
  // Word 0 and 1, nothing for word 2, only the low byte of word 3.
  WriteText(HexData(0x0000, {0x0C, 0x94, 0x2A, 0x00}) + HexData(0x0006, {0x55}) + HexEnd());
  Updated = RunUpdate(Engine, Link, Named());

  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  const std::vector<std::uint8_t>& flash = Target->Flash();
  EXPECT_THAT(std::vector<std::uint8_t>(flash.begin(), flash.begin() + 10),
              ElementsAre(0x0C, 0x94, 0x2A, 0x00, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Engine.WordCount(), 4);
  EXPECT_FALSE(Port.Connected());
}

TEST_F(HexUpdateTest, TheContentNotTheNameChoosesTheReader) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteText(HexData(0x0000, {0x11, 0x22}) + HexEnd(), "named-like-an-object-file.obj");
  Updated = RunUpdate(Engine, Link, Named());
  EXPECT_EQ(Target->Flash()[1], 0x22);

  TObjectFileWriter().Word(0, 0x3344).WriteTo(Folder / "object.hex");
  ProgramFile = (Folder / "object.hex").string();
  Updated = RunUpdate(Engine, Link, Named());
  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  EXPECT_EQ(Target->Flash()[0], 0x44);
  EXPECT_EQ(Target->Flash()[1], 0x33);
}

TEST_F(HexUpdateTest, AFileThatBreaksTheFormatIsShownWithItsLineAndNothingIsErased) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteText(HexData(0x0000, {0x01, 0x02}) + ":0100000001FF\n" + HexEnd());
  Updated = RunUpdate(Engine, Link, Named());

  EXPECT_THAT(BoxTexts(), ElementsAre("HEX-Error line 2:\rchecksum FF should be FE"));
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_TRUE(Observer.ErrorBoxes[0].Moment.GaugeVisible);
  EXPECT_FALSE(Port.Connected());
}

TEST_F(HexUpdateTest, DataPastTheControllersFlashIsTooLargeBeforeTheErase) {
  AttachTarget(TAvrPart::AT90S4414);
  WriteText(HexData(0x1000, {0x01, 0x02}) + HexEnd());
  Updated = RunUpdate(Engine, Link, Named());

  EXPECT_THAT(BoxTexts(), ElementsAre("File too large!\r2049 / 2048 Words"));
  EXPECT_EQ(Target->EraseCount(), 0);
}

// A file picked by mistake: the box keeps its "I/O-Error #N" and says why on
// the line under it.
TEST_F(HexUpdateTest, ALoadThatFailsSaysWhyUnderTheErrorNumber) {
#if defined(_WIN32)
  const int negativeSeek = 131;  // ERROR_NEGATIVE_SEEK
#else
  const int negativeSeek = EINVAL;
#endif
  const struct {
    const char* What;
    std::string Bytes;
    std::string Message;
  } cases[] = {
      {"empty", "", "I/O-Error #100\rthe file ends too early"},
      {"cut inside the header", std::string("\0\0\0\x20\0", 5), "I/O-Error #100\rthe file ends too early"},
      // A binary whose second word has its top bit set: a negative start.
      {"binary",
       std::string("\x7f"
                   "ELF\xff\xff\xff\xf0\x09\x01",
                   10),
       "I/O-Error #" + std::to_string(negativeSeek) +
           "\rnot a program file: its header points before the file's start"},
  };
  for (const auto& c : cases) {
    WriteText(c.Bytes, "picked.bin");
    EXPECT_EQ(LoadProgramFile({nullptr, ProgramFile}, Engine.FlashImage, Engine.HighestWordAddress).Message, c.Message)
        << c.What;
  }
  ProgramFile = (Folder / "missing.obj").string();
  const TProgramFileResult missing =
      LoadProgramFile({nullptr, ProgramFile}, Engine.FlashImage, Engine.HighestWordAddress);
  EXPECT_EQ(missing.Message, "I/O-Error #" + std::to_string(missing.Error) + "\r" + SystemErrorText(missing.Error));
  EXPECT_FALSE(SystemErrorText(missing.Error).empty());
}

TEST(ProgramFileKind, AHexFileIsKnownByItsFirstCharacterAfterAByteOrderMarkAndBlanks) {
  EXPECT_TRUE(LooksLikeIntelHex(":00000001FF\n"));
  EXPECT_TRUE(LooksLikeIntelHex("\r\n  :00000001FF\r\n"));
  EXPECT_TRUE(LooksLikeIntelHex("\xEF\xBB\xBF:00000001FF\r\n"));
  EXPECT_TRUE(LooksLikeIntelHex(std::string(300, '\n') + std::string(100, ' ') + ":00000001FF\n"));
  EXPECT_FALSE(LooksLikeIntelHex(std::string("\0\0\0\x20\0\0\0\x1a\x09\x01", 10)));
  EXPECT_FALSE(LooksLikeIntelHex(""));
  EXPECT_FALSE(LooksLikeIntelHex("\xEF\xBB\xBF"));
}

// What editors leave before the first record is no reason to take the text
// for an object file.
TEST_F(HexUpdateTest, AByteOrderMarkOrLongBlanksBeforeTheFirstRecordStillProgramTheFile) {
  AttachTarget(TAvrPart::AT90S8515);
  const std::string records = HexData(0x0000, {0x0C, 0x94}) + HexEnd();
  for (const std::string& start : {std::string("\xEF\xBB\xBF"), std::string(300, '\n'),
                                   std::string(200, ' ') + "\r\n\t  ", "\xEF\xBB\xBF" + std::string(257, '\n')}) {
    WriteText(start + records);
    Updated = RunUpdate(Engine, Link, Named());
    EXPECT_THAT(BoxTexts(), ElementsAre()) << start.size();
    EXPECT_EQ(Target->Flash()[1], 0x94) << start.size();
    Observer.ErrorBoxes.clear();
  }
}

TEST_F(HexUpdateTest, TheBytesGivenAreProgrammedWithoutTheFileBeingRead) {
  AttachTarget(TAvrPart::AT90S8515);
  ProgramFile = (Folder / "gone.hex").string();
  TUpdateOptions options;
  options.Program.Bytes = std::make_shared<const std::string>(HexData(0x0000, {0x21, 0x43}) + HexEnd());
  Updated = RunUpdate(Engine, Link, Named(options));
  EXPECT_THAT(BoxTexts(), ElementsAre());
  EXPECT_EQ(Target->Flash()[0], 0x21);
  EXPECT_EQ(Target->Flash()[1], 0x43);

  // An object file as bytes loads through the same reader as from disk.
  const std::filesystem::path object = Folder / "program.obj";
  TObjectFileWriter().Word(0, 0x6655).WriteTo(object);
  std::ifstream in(object, std::ios::binary);
  options.Program.Bytes =
      std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  Updated = RunUpdate(Engine, Link, Named(options));
  EXPECT_THAT(BoxTexts(), ElementsAre());
  EXPECT_EQ(Target->Flash()[0], 0x55);
  EXPECT_EQ(Target->Flash()[1], 0x66);
}

TEST(ProgramFileRead, AMissingFileGivesTheSystemsNumber) {
  TTempFolder folder;
  std::string bytes;
  EXPECT_EQ(ReadProgramFile((folder / "missing").string(), bytes), ENOENT);
}

#ifndef _WIN32
// An endless source costs no more than the cap, and is then refused.
TEST_F(HexUpdateTest, AnEndlessFileIsReadOnlyUpToTheCapAndRefusedBeforeTheErase) {
  std::string bytes;
  EXPECT_EQ(ReadProgramFile("/dev/zero", bytes), 0);
  EXPECT_EQ(bytes.size(), MaxProgramFileBytes + 1);

  AttachTarget(TAvrPart::AT90S8515);
  ProgramFile = "/dev/zero";
  Updated = RunUpdate(Engine, Link, Named());
  EXPECT_THAT(BoxTexts(), ElementsAre("I/O-Error:\rthe file is larger than 8 MiB"));
  EXPECT_EQ(Target->EraseCount(), 0);
}
#endif

}  // namespace
