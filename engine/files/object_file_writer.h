#pragma once
// Program words as an AVR assembler object file, the form object_file.h
// reads: the demo offers one, the benchmarks load one, the tests feed the
// reader with them.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// One word of the program and where the assembler took it from; the reader
// uses the address and the word only.
struct TObjectRecord {
  std::uint32_t Address = 0;  // a word address, 3 bytes in the file
  std::uint16_t Word = 0;
  std::uint8_t SourceFile = 0;
  std::uint16_t Line = 0;
  std::uint8_t Macro = 0;
};

struct TObjectFileContent {
  std::vector<std::uint8_t> Title{};  // between the header and the first record
  std::vector<TObjectRecord> Records{};
  std::vector<std::uint8_t> SourceNames{};  // after the last record
  std::uint8_t SourceFileCount = 1;         // the header's last byte
  // The assembler's records hold 9 bytes: the address, the word high byte
  // first, the source file, the line high byte first, the macro flag. A
  // shorter length cuts them short; a longer one fills the rest with Filler.
  std::uint8_t RecordLength = 9;
  std::uint8_t Filler = 0x00;
};

// The 10-byte header (the offsets of the records' end and start, big-endian,
// the record length, the source file count), the title, the records, the
// source names.
std::vector<std::uint8_t> ObjectFileBytes(const TObjectFileContent& content);

// One record per word from address 0, word 0 first, no source line.
std::vector<TObjectRecord> RecordsFromAddressZero(std::span<const std::uint16_t> words);

// Writes the bytes of an object file (ObjectFileBytes, or a test's own) over
// whatever the name holds; whether all of them reached the file.
[[nodiscard]] bool WriteObjectFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
