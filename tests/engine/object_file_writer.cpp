#include "tests/engine/object_file_writer.h"

#include <fstream>
#include <stdexcept>

namespace {
void PutBigEndian32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
}  // namespace

std::vector<std::uint8_t> TObjectFileWriter::Bytes() const {
  constexpr std::size_t headerSize = 10;
  std::vector<std::uint8_t> out(headerSize + Gap_, 0x00);
  const std::size_t start = out.size();
  for (const TRecord& record : Records_) {
    const std::uint8_t fields[] = {static_cast<std::uint8_t>(record.Address >> 16),
                                   static_cast<std::uint8_t>(record.Address >> 8),
                                   static_cast<std::uint8_t>(record.Address),
                                   static_cast<std::uint8_t>(record.Word >> 8), static_cast<std::uint8_t>(record.Word)};
    for (std::size_t i = 0; i < Length_; ++i) out.push_back(i < 5 ? fields[i] : 0xEE);
  }
  const std::size_t end = out.size();
  out.insert(out.end(), Trailer_.begin(), Trailer_.end());

  PutBigEndian32(out, 0, static_cast<std::uint32_t>(End_.value_or(static_cast<std::int32_t>(end))));
  PutBigEndian32(out, 4, static_cast<std::uint32_t>(Start_.value_or(static_cast<std::int32_t>(start))));
  out[8] = Length_;
  out[9] = Byte9_;
  if (CutTo_ && *CutTo_ < out.size()) out.resize(*CutTo_);
  return out;
}

void TObjectFileWriter::WriteTo(const std::filesystem::path& path) const {
  const std::vector<std::uint8_t> bytes = Bytes();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}
