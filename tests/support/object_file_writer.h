#pragma once
// An AVR assembler object file for tests, as the engine's writer makes it
// (engine/files/object_file_writer.h) from a gap of zeros, the records and
// trailing bytes, with the faults a reader must catch on top: header offsets
// that lie and a file cut short. Offsets that a test does not set follow
// from the records; record bytes past the address and the word are 0xEE, so
// that a reader taking them for the word shows.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class TObjectFileWriter {
public:
  TObjectFileWriter& RecordLength(std::uint8_t length) {
    Length_ = length;
    return *this;
  }
  TObjectFileWriter& Gap(std::size_t bytes) {
    Gap_ = bytes;
    return *this;
  }
  TObjectFileWriter& Start(std::int32_t offset) {
    Start_ = offset;
    return *this;
  }
  TObjectFileWriter& End(std::int32_t offset) {
    End_ = offset;
    return *this;
  }
  TObjectFileWriter& Byte9(std::uint8_t value) {
    Byte9_ = value;
    return *this;
  }
  TObjectFileWriter& Word(std::uint32_t address, std::uint16_t word) {
    Records_.push_back({address, word});
    return *this;
  }
  TObjectFileWriter& Trailer(std::vector<std::uint8_t> bytes) {
    Trailer_ = std::move(bytes);
    return *this;
  }
  // Cuts the file after `size` bytes.
  TObjectFileWriter& CutTo(std::size_t size) {
    CutTo_ = size;
    return *this;
  }

  std::vector<std::uint8_t> Bytes() const;
  void WriteTo(const std::filesystem::path& path) const;

private:
  struct TRecord {
    std::uint32_t Address;
    std::uint16_t Word;
  };
  std::uint8_t Length_ = 9;  // what avra writes
  std::size_t Gap_ = 16;
  std::optional<std::int32_t> Start_;
  std::optional<std::int32_t> End_;
  std::uint8_t Byte9_ = 1;
  std::vector<TRecord> Records_;
  std::vector<std::uint8_t> Trailer_;
  std::optional<std::size_t> CutTo_;
};
