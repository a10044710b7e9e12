// The update from an Intel HEX file: chosen by content, programmed as an
// object file would be, and every refusal shown before the erase.

#include "engine/files/program_file.h"

#include "engine/controller_table.h"
#include "engine/procedures/update_procedure.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/hex_text.h"
#include "tests/engine/object_file_writer.h"
#include "tests/engine/temp_folder.h"
#include "platform/system_error_text.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <fstream>

namespace {
using ::testing::ElementsAre;

class HexUpdateTest : public TEngineTest {
protected:
  HexUpdateTest() { SetupCpuTable(Engine); }

  void WriteText(const std::string& text, const char* name = "program.hex") {
    std::ofstream(Folder / name, std::ios::binary) << text;
    Window.FileName = (Folder / name).string();
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const TErrorBoxSeen& box : Window.ErrorBoxes) texts.push_back(box.Text);
    return texts;
  }

  TTempFolder Folder;
};

TEST_F(HexUpdateTest, ProgramsTheFlashAsTheFileGivesItWithGapsErased) {
  AttachTarget(TAvrPart::AT90S8515);
  // Word 0 and 1, nothing for word 2, only the low byte of word 3.
  WriteText(HexData(0x0000, {0x0C, 0x94, 0x2A, 0x00}) + HexData(0x0006, {0x55}) + HexEnd());
  RunUpdate(Engine);

  EXPECT_TRUE(Window.ErrorBoxes.empty());
  const std::vector<std::uint8_t>& flash = Target->Flash();
  EXPECT_THAT(std::vector<std::uint8_t>(flash.begin(), flash.begin() + 10),
              ElementsAre(0x0C, 0x94, 0x2A, 0x00, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Engine.WordCount(), 4);
  EXPECT_FALSE(Port.Connected());
}

TEST_F(HexUpdateTest, TheContentNotTheNameChoosesTheReader) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteText(HexData(0x0000, {0x11, 0x22}) + HexEnd(), "named-like-an-object-file.obj");
  RunUpdate(Engine);
  EXPECT_EQ(Target->Flash()[1], 0x22);

  TObjectFileWriter().Word(0, 0x3344).WriteTo(Folder / "object.hex");
  Window.FileName = (Folder / "object.hex").string();
  RunUpdate(Engine);
  EXPECT_TRUE(Window.ErrorBoxes.empty());
  EXPECT_EQ(Target->Flash()[0], 0x44);
  EXPECT_EQ(Target->Flash()[1], 0x33);
}

TEST_F(HexUpdateTest, AFileThatBreaksTheFormatIsShownWithItsLineAndNothingIsErased) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteText(HexData(0x0000, {0x01, 0x02}) + ":0100000001FF\n" + HexEnd());
  RunUpdate(Engine);

  EXPECT_THAT(BoxTexts(), ElementsAre("HEX-Error line 2:\rchecksum FF should be FE"));
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_TRUE(Window.ErrorBoxes[0].Moment.GaugeVisible);
  EXPECT_FALSE(Port.Connected());
}

TEST_F(HexUpdateTest, DataPastTheControllersFlashIsTooLargeBeforeTheErase) {
  AttachTarget(TAvrPart::AT90S4414);
  WriteText(HexData(0x1000, {0x01, 0x02}) + HexEnd());
  RunUpdate(Engine);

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
      {"binary", std::string("\x7f" "ELF\xff\xff\xff\xf0\x09\x01", 10),
       "I/O-Error #" + std::to_string(negativeSeek) + "\rnot a program file: its header points before the file's start"},
  };
  for (const auto& c : cases) {
    WriteText(c.Bytes, "picked.bin");
    EXPECT_EQ(LoadProgramFile(Engine).Message, c.Message) << c.What;
  }
  Window.FileName = (Folder / "missing.obj").string();
  const TProgramFileResult missing = LoadProgramFile(Engine);
  EXPECT_EQ(missing.Message, "I/O-Error #" + std::to_string(missing.Error) + "\r" + SystemErrorText(missing.Error));
  EXPECT_FALSE(SystemErrorText(missing.Error).empty());
}

TEST(ProgramFileKind, AHexFileIsKnownByItsFirstCharacterAfterBlankLines) {
  TTempFolder folder;
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  };
  EXPECT_TRUE(LooksLikeIntelHex(write("a", ":00000001FF\n")));
  EXPECT_TRUE(LooksLikeIntelHex(write("b", "\r\n  :00000001FF\r\n")));
  EXPECT_FALSE(LooksLikeIntelHex(write("c", std::string("\0\0\0\x20\0\0\0\x1a\x09\x01", 10))));
  EXPECT_FALSE(LooksLikeIntelHex(write("d", "")));
  EXPECT_FALSE(LooksLikeIntelHex((folder / "missing").string()));
}

}  // namespace
