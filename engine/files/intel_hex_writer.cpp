#include "engine/files/intel_hex_writer.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr std::size_t BytesPerRecord = 16;

void AppendHexByte(std::string& text, unsigned value, unsigned& sum) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
  text += digits;
  sum += value;
}

void AppendRecord(std::string& text, std::uint8_t type, std::uint16_t offset, std::span<const std::uint8_t> data) {
  unsigned sum = 0;
  text += ':';
  AppendHexByte(text, static_cast<unsigned>(data.size()), sum);
  AppendHexByte(text, offset >> 8, sum);
  AppendHexByte(text, offset & 0xFF, sum);
  AppendHexByte(text, type, sum);
  for (std::uint8_t b : data) AppendHexByte(text, b, sum);
  unsigned ignored = 0;
  AppendHexByte(text, (0x100 - (sum & 0xFF)) & 0xFF, ignored);
  text += "\r\n";
}
}  // namespace

std::string WriteIntelHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += BytesPerRecord) {
    const std::size_t count = std::min(BytesPerRecord, bytes.size() - at);
    AppendRecord(text, 0x00, static_cast<std::uint16_t>(at), bytes.subspan(at, count));
  }
  AppendRecord(text, 0x01, 0, {});
  return text;
}
