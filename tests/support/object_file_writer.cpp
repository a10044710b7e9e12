#include "tests/support/object_file_writer.h"

#include "engine/files/object_file_writer.h"

#include <stdexcept>

namespace {
constexpr std::uint8_t Unused = 0xEE;

void PutBigEndian32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
}  // namespace

std::vector<std::uint8_t> TObjectFileWriter::Bytes() const {
  TObjectFileContent content{.Title = std::vector<std::uint8_t>(Gap_, 0x00),
                             .SourceNames = Trailer_,
                             .SourceFileCount = Byte9_,
                             .RecordLength = Length_,
                             .Filler = Unused};
  for (const TRecord& record : Records_)
    content.Records.push_back(
        {.Address = record.Address, .Word = record.Word, .SourceFile = Unused, .Line = 0xEEEE, .Macro = Unused});
  std::vector<std::uint8_t> out = ObjectFileBytes(content);
  if (End_) PutBigEndian32(out, 0, static_cast<std::uint32_t>(*End_));
  if (Start_) PutBigEndian32(out, 4, static_cast<std::uint32_t>(*Start_));
  if (CutTo_ && *CutTo_ < out.size()) out.resize(*CutTo_);
  return out;
}

void TObjectFileWriter::WriteTo(const std::filesystem::path& path) const {
  if (!WriteObjectFile(path, Bytes())) throw std::runtime_error("cannot write " + path.string());
}
