#pragma once
// Intel HEX lines for tests, with checksums worked out here rather than by
// the writer under test.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::string HexLine(std::uint8_t type, std::uint16_t offset, const std::vector<std::uint8_t>& data,
                           const char* end = "\n") {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(offset >> 8),
                                  static_cast<std::uint8_t>(offset), type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  bytes.push_back(static_cast<std::uint8_t>(-sum));
  std::string line = ":";
  char digits[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    line += digits;
  }
  return line + end;
}

inline std::string HexData(std::uint16_t offset, const std::vector<std::uint8_t>& data) {
  return HexLine(0x00, offset, data);
}
inline std::string HexEnd() { return HexLine(0x01, 0, {}); }
