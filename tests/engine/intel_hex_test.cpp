// The HEX reader on its own: every record type, and every way a file is
// refused, with the line it names.

#include "engine/files/intel_hex.h"
#include "engine/files/intel_hex_writer.h"

#include "tests/support/hex_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace {

struct THexCase {
  const char* Name;
  std::string Text;
  bool Ok;
  int Line;                                   // the line named by a refusal
  const char* What;                           // part of the reason
  std::map<std::size_t, std::uint8_t> Bytes;  // image bytes after a good read
  std::int32_t Highest;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

const std::string Two = HexData(0x0010, {0x12, 0xC0});

std::vector<THexCase> Cases() {
  return {
      {"data", Two + HexEnd(), true, 0, "", {{0x10, 0x12}, {0x11, 0xC0}, {0x0F, 0xFF}, {0x12, 0xFF}}, 0x11},
      {"lower-case digits", Replace(Two, "C0", "c0") + HexEnd(), true, 0, "", {{0x11, 0xC0}}, 0x11},
      {"CRLF line ends", Replace(Two + HexEnd(), "\n", "\r\n"), true, 0, "", {{0x10, 0x12}}, 0x11},
      {"no line end after the end record", Two + Replace(HexEnd(), "\n", ""), true, 0, "", {{0x10, 0x12}}, 0x11},
      {"empty lines and trailing blanks",
       "\n" + Replace(Two, "\n", "  \n") + "\n" + HexEnd(),
       true,
       0,
       "",
       {{0x11, 0xC0}},
       0x11},
      {"segment base (02)",
       HexLine(0x02, 0, {0x01, 0x00}) + HexData(0x0004, {0xAA}) + HexEnd(),
       true,
       0,
       "",
       {{0x1004, 0xAA}},
       0x1004},
      {"linear base 0 (04)",
       HexLine(0x04, 0, {0x00, 0x00}) + HexData(0x0002, {0xAA}) + HexEnd(),
       true,
       0,
       "",
       {{2, 0xAA}},
       2},
      {"start addresses (03, 05) ignored",
       HexLine(0x03, 0, {0, 0, 0, 0}) + HexLine(0x05, 0, {0, 0, 0, 0}) + Two + HexEnd(),
       true,
       0,
       "",
       {{0x10, 0x12}},
       0x11},
      {"a lone high byte keeps the low byte erased",
       HexData(0x0021, {0x94}) + HexEnd(),
       true,
       0,
       "",
       {{0x20, 0xFF}, {0x21, 0x94}},
       0x21},
      {"the same byte twice with the same value",
       Two + HexData(0x0011, {0xC0, 0x55}) + HexEnd(),
       true,
       0,
       "",
       {{0x11, 0xC0}, {0x12, 0x55}},
       0x12},
      {"the last byte of 64 KiB", HexData(0xFFFF, {0x01}) + HexEnd(), true, 0, "", {{0xFFFF, 0x01}}, 0xFFFF},
      {"lines after the end record are not read", Two + HexEnd() + "garbage\n", true, 0, "", {{0x10, 0x12}}, 0x11},

      {"bad checksum",
       Two + Replace(HexData(0x0020, {0x01}), "01DE", "01DF") + HexEnd(),
       false,
       2,
       "checksum DF should be DE",
       {},
       0},
      {"short line", Two + ":0000\n" + HexEnd(), false, 2, "too short", {}, 0},
      {"length field longer than the data",
       Replace(Two, ":02", ":03"),
       false,
       1,
       "says 3 data bytes but holds 2",
       {},
       0},
      {"odd number of digits", ":0100000001F\n" + HexEnd(), false, 1, "odd number", {}, 0},
      {"not a hex digit", ":01000000G1FE\n" + HexEnd(), false, 1, "'G' is not a hex digit", {}, 0},
      // A byte outside printable ASCII is named by its value: quoted as it
      // stands it would put a broken UTF-8 sequence into the message.
      {"a non-ASCII byte where a digit belongs",
       ":01000000\xC3"
       "1FE\n" +
           HexEnd(),
       false,
       1,
       "byte 0xC3 is not a hex digit",
       {},
       0},
      {"a control byte where a digit belongs",
       ":01000000\x01"
       "1FE\n" +
           HexEnd(),
       false,
       1,
       "byte 0x01 is not a hex digit",
       {},
       0},
      {"no colon", Two + "0100000001FE\n" + HexEnd(), false, 2, "does not start with ':'", {}, 0},
      {"unknown record type", HexLine(0x06, 0, {}) + HexEnd(), false, 1, "type 06 is not known", {}, 0},
      {"address record of the wrong length",
       HexLine(0x04, 0, {0x00}) + HexEnd(),
       false,
       1,
       "holds 2 data bytes, not 1",
       {},
       0},
      {"overlapping records that disagree",
       Two + HexData(0x0011, {0xC1}) + HexEnd(),
       false,
       2,
       "address 0011 was given another value on line 1",
       {},
       0},
      {"data crossing 64 KiB", HexData(0xFFFF, {0x01, 0x02}) + HexEnd(), false, 1, "10000 lies beyond 64 KiB", {}, 0},
      {"data above 64 KiB by a linear base",
       HexLine(0x04, 0, {0x00, 0x01}) + HexData(0, {0x01}) + HexEnd(),
       false,
       2,
       "beyond 64 KiB",
       {},
       0},
      {"data above 64 KiB by a segment base",
       HexLine(0x02, 0, {0x10, 0x00}) + HexData(0, {0x01}) + HexEnd(),
       false,
       2,
       "beyond 64 KiB",
       {},
       0},
      {"no data", HexEnd(), false, 1, "holds no data", {}, 0},
      {"only empty data records", HexData(0x0000, {}) + HexEnd(), false, 2, "holds no data", {}, 0},
      {"no end record", Two + Two, false, 2, "without an end record", {}, 0},
  };
}

class HexCaseTest : public ::testing::TestWithParam<THexCase> {};

TEST_P(HexCaseTest, ReadsOrRefusesWithTheLine) {
  const THexCase& c = GetParam();
  std::array<std::uint8_t, 65536> image;
  image.fill(0xFF);
  const THexParseResult result = ParseIntelHex(c.Text, image);
  ASSERT_EQ(result.Ok, c.Ok) << result.What;
  if (!c.Ok) {
    EXPECT_EQ(result.Line, c.Line);
    EXPECT_NE(result.What.find(c.What), std::string::npos) << result.What;
    return;
  }
  EXPECT_EQ(result.HighestByte, c.Highest);
  for (const auto& [address, value] : c.Bytes) EXPECT_EQ(image[address], value) << "at " << address;
}

INSTANTIATE_TEST_SUITE_P(IntelHex, HexCaseTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(IntelHexWriter, WritesWhatTheReaderReadsBackByteForByte) {
  std::vector<std::uint8_t> flash(8192);
  for (std::size_t i = 0; i < flash.size(); ++i) flash[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  flash[100] = 0xFF;
  const std::string text = WriteIntelHex(flash);

  std::array<std::uint8_t, 65536> image;
  image.fill(0x00);
  const THexParseResult result = ParseIntelHex(text, image);
  ASSERT_TRUE(result.Ok) << result.Line << ": " << result.What;
  EXPECT_EQ(result.HighestByte, 8191);
  EXPECT_TRUE(std::equal(flash.begin(), flash.end(), image.begin()));
  EXPECT_EQ(text.substr(0, 45), ":1000000000070E151C232A31383F464D545B6269A8\r\n");
  EXPECT_EQ(text.substr(text.size() - 13), ":00000001FF\r\n");
}

}  // namespace
