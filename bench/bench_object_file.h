#pragma once
// The benchmarks' program: `words` random words as an object file.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

// An object file as the assembler writes it: 10-byte header, 9-byte records.
inline void WriteObjectFile(const std::filesystem::path& path, int words) {
  constexpr std::uint32_t start = 10;
  constexpr std::uint8_t length = 9;
  const std::uint32_t end = start + static_cast<std::uint32_t>(words) * length;
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(end >> 24),
                                  static_cast<std::uint8_t>(end >> 16),
                                  static_cast<std::uint8_t>(end >> 8),
                                  static_cast<std::uint8_t>(end),
                                  0,
                                  0,
                                  0,
                                  static_cast<std::uint8_t>(start),
                                  length,
                                  1};
  std::mt19937 random(8515);
  for (int w = 0; w < words; ++w) {
    const auto word = static_cast<std::uint16_t>(random());
    const std::uint8_t record[length] = {0,
                                         static_cast<std::uint8_t>(w >> 8),
                                         static_cast<std::uint8_t>(w),
                                         static_cast<std::uint8_t>(word >> 8),
                                         static_cast<std::uint8_t>(word),
                                         0,
                                         0,
                                         0,
                                         0};
    bytes.insert(bytes.end(), record, record + length);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}
