#pragma once
// The benchmarks' program: `words` random words as an object file.

#include "engine/files/object_file_writer.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

inline void WriteBenchObjectFile(const std::filesystem::path& path, int words) {
  std::mt19937 random(8515);
  std::vector<std::uint16_t> program;
  for (int w = 0; w < words; ++w) program.push_back(static_cast<std::uint16_t>(random()));
  if (!WriteObjectFile(path, ObjectFileBytes({.Records = RecordsFromAddressZero(program)})))
    throw std::runtime_error("cannot write " + path.string());
}
