#include "engine/files/eeprom_file.h"

#include "engine/files/atomic_file.h"
#include "engine/files/intel_hex.h"
#include "engine/files/intel_hex_writer.h"
#include "engine/files/program_file.h"
#include "engine/files/utf8_path.h"

#include <array>
#include <cstdio>
#include <filesystem>

namespace {
constexpr std::size_t ImageBytes = 65536;
// An EEPROM file is a few kilobytes at most; a far larger one is no EEPROM
// image and is not read into memory.
constexpr std::uintmax_t MaxEepromFileBytes = 1u << 20;

std::string Refusal(const std::string& why) { return "EEPROM file error!\r" + why; }

std::string AddressText(std::int32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(address));
  return text;
}
}  // namespace

TEepromImage TEepromImage::Whole(const std::vector<std::uint8_t>& bytes) {
  TEepromImage image;
  image.Bytes.assign(bytes.begin(), bytes.end());
  return image;
}

int TEepromImage::GivenCount() const {
  int count = 0;
  for (const auto& byte : Bytes) count += byte.has_value() ? 1 : 0;
  return count;
}

std::string EepromTextRefusal(const std::string& utf8Name, std::string_view text) {
  if (text.size() > MaxEepromFileBytes) return Refusal(utf8Name + " is far too large for an EEPROM image");
  if (!LooksLikeIntelHex(text))
    return Refusal(utf8Name + " is not an Intel HEX file (an object file holds the flash only)");
  static thread_local std::array<std::uint8_t, ImageBytes> image;
  const THexParseResult parsed = ParseIntelHex(text, image);
  if (!parsed.Ok) return Refusal("line " + std::to_string(parsed.Line) + ": " + parsed.What);
  return {};
}

TEepromFileResult EepromImageFromText(const std::string& utf8Name, std::string_view text, int eepromBytes) {
  if (std::string refusal = EepromTextRefusal(utf8Name, text); !refusal.empty()) return {{}, std::move(refusal)};

  // Read twice, into an image of 0x00 and one of 0xFF: a byte that the file
  // gives is the same in both, whatever its value.
  static thread_local std::array<std::uint8_t, ImageBytes> low, high;
  low.fill(0x00);
  high.fill(0xFF);
  const THexParseResult parsed = ParseIntelHex(text, low);
  ParseIntelHex(text, high);
  if (parsed.HighestByte >= eepromBytes)
    return {{},
            Refusal("data at address " + AddressText(parsed.HighestByte) + ", but the controller has " +
                    std::to_string(eepromBytes) + " bytes of EEPROM")};

  TEepromFileResult result;
  result.Image.Bytes.resize(static_cast<std::size_t>(eepromBytes));
  for (std::size_t i = 0; i < result.Image.Bytes.size(); ++i)
    if (low[i] == high[i]) result.Image.Bytes[i] = low[i];
  return result;
}

TEepromFileResult LoadEepromFile(const std::string& utf8Name, int eepromBytes) {
  std::error_code error;
  const std::filesystem::path path = PathFromUtf8(utf8Name);
  if (!std::filesystem::is_regular_file(path, error)) return {{}, Refusal("cannot read " + utf8Name)};
  if (std::filesystem::file_size(path, error) > MaxEepromFileBytes || error)
    return {{}, Refusal(utf8Name + " is far too large for an EEPROM image")};
  const std::optional<std::string> text = ReadWholeFile(path);
  if (!text) return {{}, Refusal("cannot read " + utf8Name)};
  return EepromImageFromText(utf8Name, *text, eepromBytes);
}

std::string EepromHexText(const std::vector<std::uint8_t>& bytes) { return WriteIntelHex(bytes); }
