#pragma once
// A small AVR assembler object file for trying an update in the demo.

#include <cstdint>
#include <filesystem>
#include <vector>

// Program words, word 0 first.
std::vector<std::uint16_t> DemoProgram();
// The object file's bytes for `words`: the 10-byte header, the assembler's
// title, 9-byte records (address, word high byte first, file, line, macro)
// and the source file list.
std::vector<std::uint8_t> ObjectFileBytes(const std::vector<std::uint16_t>& words);
// Writes demo.obj into `folder` (created if missing) and returns its path.
std::filesystem::path WriteDemoObjectFile(const std::filesystem::path& folder);
