// EEPROM image files: what is taken, and every refusal with a clear reason.

#include "engine/files/eeprom_file.h"

#include "engine/files/intel_hex.h"
#include "tests/support/hex_text.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <array>
#include <fstream>

namespace {
using ::testing::HasSubstr;

class EepromFileTest : public ::testing::Test {
protected:
  // Writes the text to one fixed file name in the test's folder and returns its path, so each call
  // replaces the file before it. The stream is a temporary, so it is flushed and closed at the end
  // of the statement, before the path is handed on. Binary mode keeps the line endings exactly as
  // given.
  std::string Put(const std::string& text) {
    std::ofstream(Folder / "data.eep.hex", std::ios::binary) << text;
    return (Folder / "data.eep.hex").string();
  }
  TTempFolder Folder;
};

// One optional byte stands for each address of the EEPROM. Here the records give addresses 0, 1
// and 0x01FF, and the rest stay nullopt, so GivenCount is 3. The given 0xFF and 0x00 still count
// as given: a byte equal to the erased value is not treated as absent.
TEST_F(EepromFileTest, TakesTheGivenBytesAndLeavesTheOthersOpen) {
  const TEepromFileResult loaded =
      LoadEepromFile(Put(HexData(0x0000, {0x12, 0xFF}) + HexData(0x01FF, {0x00}) + HexEnd()), 512);
  ASSERT_TRUE(loaded.Ok()) << loaded.Message;
  ASSERT_EQ(loaded.Image.Bytes.size(), 512u);
  EXPECT_EQ(loaded.Image.Bytes[0], std::optional<std::uint8_t>(0x12));
  EXPECT_EQ(loaded.Image.Bytes[1], std::optional<std::uint8_t>(0xFF));
  EXPECT_EQ(loaded.Image.Bytes[2], std::nullopt);
  EXPECT_EQ(loaded.Image.Bytes[511], std::optional<std::uint8_t>(0x00));
  EXPECT_EQ(loaded.Image.GivenCount(), 3);
}

// Name becomes the test's name through PrintTo and the instantiation's lambda. EepromBytes is the
// controller's EEPROM size handed to the loader, and Reason is the part of the message that must
// appear.
struct TRefusalCase {
  const char* Name;
  std::string Text;
  int EepromBytes;
  const char* Reason;
};

void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }

class EepromFileRefusal : public EepromFileTest, public ::testing::WithParamInterface<TRefusalCase> {};

// Every refusal carries the common heading as well as its own reason.
TEST_P(EepromFileRefusal, SaysWhy) {
  const TEepromFileResult loaded = LoadEepromFile(Put(GetParam().Text), GetParam().EepromBytes);
  EXPECT_FALSE(loaded.Ok());
  EXPECT_THAT(loaded.Message, HasSubstr("EEPROM file error!"));
  EXPECT_THAT(loaded.Message, HasSubstr(GetParam().Reason));
}

// Builds records of 16 bytes of 0x42 at consecutive addresses, so a count that is not a multiple
// of 16 is rounded up. For example, 512 gives 32 records covering 0x0000 to 0x01FF.
std::string Bytes(std::size_t count) {
  std::string text;
  for (std::size_t at = 0; at < count; at += 16)
    text += HexData(static_cast<std::uint16_t>(at), std::vector<std::uint8_t>(16, 0x42));
  return text + HexEnd();
}

// A binary object file holding one word, passed as text so it goes through the same path as a HEX
// file.
std::string ObjectFileText() {
  const std::vector<std::uint8_t> bytes = TObjectFileWriter().Word(0, 0x1234).Bytes();
  return std::string(bytes.begin(), bytes.end());
}

const TRefusalCase Refusals[] = {
    {"LargerThanThePartsEeprom", Bytes(512), 256, "data at address 0x01FF, but the controller has 256 bytes of EEPROM"},
    {"DataPastTheEnd", HexData(0x0200, {0x01}) + HexEnd(), 512, "data at address 0x0200"},
    {"AnObjectFile", ObjectFileText(), 512, "not an Intel HEX file"},
    {"ABadChecksum", ":0100000012EC\n" + HexEnd(), 512, "line 1"},
    {"NoEndRecord", HexData(0, {0x01}), 512, "line"},
};

INSTANTIATE_TEST_SUITE_P(Files, EepromFileRefusal, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EepromFileTest, AMissingFileIsNamed) {
  // No Ok check is made here: only the message is tested, and it must name the file.
  const TEepromFileResult loaded = LoadEepromFile((Folder / "none.hex").string(), 512);
  EXPECT_THAT(loaded.Message, HasSubstr("cannot read"));
  EXPECT_THAT(loaded.Message, HasSubstr("none.hex"));
}

// Editors on Windows start a text file with a byte-order mark; the flash's
// HEX reader takes it, and so does the EEPROM's.
TEST_F(EepromFileTest, AByteOrderMarkIsTakenAsForAFlashFile) {
  const TEepromFileResult loaded = LoadEepromFile(Put("\xEF\xBB\xBF" + HexData(0x0002, {0x5A}) + HexEnd()), 512);
  ASSERT_TRUE(loaded.Ok()) << loaded.Message;
  EXPECT_EQ(loaded.Image.Bytes[2], std::optional<std::uint8_t>(0x5A));
  // An empty string from EepromTextRefusal means the text is taken.
  EXPECT_EQ(EepromTextRefusal("x.eep", "\xEF\xBB\xBF" + HexData(0, {1}) + HexEnd()), "");
}

// What no controller could take is known from the text alone, before any
// board is touched; the size of the EEPROM waits for the controller.
TEST_F(EepromFileTest, TheTextAloneRefusesWhatNoControllerTakes) {
  EXPECT_THAT(EepromTextRefusal("x.eep", ObjectFileText()), HasSubstr("x.eep is not an Intel HEX file"));
  EXPECT_THAT(EepromTextRefusal("x.eep", ":0100000012EC\n" + HexEnd()), HasSubstr("line 1"));
  // 512 bytes pass the text check, because the size is not known there. Only EepromImageFromText,
  // given the 256-byte size, refuses them.
  EXPECT_EQ(EepromTextRefusal("x.eep", Bytes(512)), "");
  EXPECT_FALSE(EepromImageFromText("x.eep", Bytes(512), 256).Ok());
}

TEST_F(EepromFileTest, TheSavedTextReadsBackAsTheWholeEeprom) {
  std::vector<std::uint8_t> bytes(256);
  // Bytes count down from 255, so address 7 holds 248. Every address is given, and all of them
  // must read back as given.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(255 - i);
  const TEepromFileResult loaded = LoadEepromFile(Put(EepromHexText(bytes)), 256);
  ASSERT_TRUE(loaded.Ok()) << loaded.Message;
  EXPECT_EQ(loaded.Image.GivenCount(), 256);
  EXPECT_EQ(loaded.Image.Bytes[7], std::optional<std::uint8_t>(248));
}

}  // namespace
