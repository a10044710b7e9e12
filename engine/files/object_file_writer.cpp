#include "engine/files/object_file_writer.h"

#include <array>
#include <fstream>

namespace {
constexpr std::size_t AssemblerRecordLength = 9;

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutRecord(std::vector<std::uint8_t>& out, const TObjectRecord& record, const TObjectFileContent& content) {
  const std::array<std::uint8_t, AssemblerRecordLength> fields{static_cast<std::uint8_t>(record.Address >> 16),
                                                               static_cast<std::uint8_t>(record.Address >> 8),
                                                               static_cast<std::uint8_t>(record.Address),
                                                               static_cast<std::uint8_t>(record.Word >> 8),
                                                               static_cast<std::uint8_t>(record.Word),
                                                               record.SourceFile,
                                                               static_cast<std::uint8_t>(record.Line >> 8),
                                                               static_cast<std::uint8_t>(record.Line),
                                                               record.Macro};
  for (std::size_t i = 0; i < content.RecordLength; ++i) out.push_back(i < fields.size() ? fields[i] : content.Filler);
}
}  // namespace

std::vector<std::uint8_t> ObjectFileBytes(const TObjectFileContent& content) {
  constexpr std::size_t headerSize = 10;
  const std::size_t start = headerSize + content.Title.size();
  const std::size_t end = start + content.Records.size() * content.RecordLength;
  std::vector<std::uint8_t> out;
  out.reserve(end + content.SourceNames.size());
  PutBigEndian32(out, static_cast<std::uint32_t>(end));
  PutBigEndian32(out, static_cast<std::uint32_t>(start));
  out.push_back(content.RecordLength);
  out.push_back(content.SourceFileCount);
  out.insert(out.end(), content.Title.begin(), content.Title.end());
  for (const TObjectRecord& record : content.Records) PutRecord(out, record, content);
  out.insert(out.end(), content.SourceNames.begin(), content.SourceNames.end());
  return out;
}

std::vector<TObjectRecord> RecordsFromAddressZero(std::span<const std::uint16_t> words) {
  std::vector<TObjectRecord> records;
  records.reserve(words.size());
  for (std::size_t address = 0; address < words.size(); ++address)
    records.push_back({.Address = static_cast<std::uint32_t>(address), .Word = words[address]});
  return records;
}

bool WriteObjectFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return !file.fail();
}
