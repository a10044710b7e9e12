#pragma once
// A small AVR assembler object file for trying an update in the demo.

#include "engine/files/object_file_writer.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// Program words, word 0 first.
std::vector<std::uint16_t> DemoProgram();
// `words` from address 0 as the assembler lists a program of one source
// file: its title before the records, each word's source line, the source
// file's name after them.
TObjectFileContent DemoObjectFile(const std::vector<std::uint16_t>& words);
// Writes demo.obj into `folder` (created if missing) and returns its path.
std::filesystem::path WriteDemoObjectFile(const std::filesystem::path& folder);
