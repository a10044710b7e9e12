#include "engine/files/program_file.h"

#include "engine/files/file_error_words.h"
#include "engine/files/file_reader.h"
#include "engine/files/intel_hex.h"
#include "engine/files/memory_file_reader.h"
#include "engine/files/object_file.h"
#include "engine/files/object_file_opener.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr std::size_t ReadChunk = 64u << 10;

// The box's given text first; the reason on the line under it, as the HEX
// errors give theirs, so that nobody has to look the number up.
TProgramFileResult IoError(std::int32_t error) {
  std::string message = "I/O-Error #" + std::to_string(error);
  const std::string reason = FileErrorReason(error);
  if (!reason.empty()) message += "\r" + reason;
  return {error, message};
}

TProgramFileResult LoadIntelHex(std::string_view text, TFlashImage& image, std::int32_t& highestWordAddress) {
  image.fill(0xFF);
  highestWordAddress = 0;
  const THexParseResult parsed = ParseIntelHex(text, image);
  if (!parsed.Ok)
    return {HexFileError::BadContent, "HEX-Error line " + std::to_string(parsed.Line) + ":\r" + parsed.What};
  // A word of which only the high byte was given still counts as written.
  highestWordAddress = parsed.HighestByte / 2;
  return {};
}

TProgramFileResult LoadObjectBytes(const std::string& bytes, TFlashImage& image, std::int32_t& highestWordAddress) {
  const auto fromMemory = [&bytes](const std::string&, int& openError) {
    openError = 0;
    return OpenBytesForReading(bytes);
  };
  const std::int32_t error = LoadObjectFileFrom({}, fromMemory, image, highestWordAddress);
  return error == 0 ? TProgramFileResult{} : IoError(error);
}
}  // namespace

bool LooksLikeIntelHex(std::string_view bytes) {
  const std::string_view text = WithoutByteOrderMark(bytes);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == ':';
}

int ReadProgramFile(const std::string& utf8Name, std::string& bytes) {
  bytes.clear();
  int error = 0;
  std::unique_ptr<TFileReader> file = OpenFileForReading(utf8Name, error);
  if (!file) return error != 0 ? error : ObjectFileError::ShortRead;
  std::vector<std::uint8_t> buffer(ReadChunk);
  for (;;) {
    std::size_t got = 0;
    const std::size_t want = std::min(buffer.size(), MaxProgramFileBytes + 1 - bytes.size());
    if (want == 0) break;
    error = file->Read(buffer.data(), want, got);
    if (error != 0 || got == 0) break;
    bytes.append(reinterpret_cast<const char*>(buffer.data()), got);
  }
  const int closeError = file->Close();
  return error != 0 ? error : closeError;
}

TProgramFileResult LoadProgramBytes(const std::string& bytes, TFlashImage& image, std::int32_t& highestWordAddress) {
  const bool hex = LooksLikeIntelHex(bytes);
  if (bytes.size() > MaxProgramFileBytes)
    return {HexFileError::TooLarge,
            hex ? "HEX-Error:\rthe file is larger than 8 MiB" : "I/O-Error:\rthe file is larger than 8 MiB"};
  if (hex) return LoadIntelHex(WithoutByteOrderMark(bytes), image, highestWordAddress);
  return LoadObjectBytes(bytes, image, highestWordAddress);
}

TProgramFileResult LoadProgramFile(const TProgramSource& source, TFlashImage& image, std::int32_t& highestWordAddress) {
  if (source.Bytes) return LoadProgramBytes(*source.Bytes, image, highestWordAddress);
  std::string bytes;
  if (const int error = ReadProgramFile(source.Path, bytes)) return IoError(error);
  return LoadProgramBytes(bytes, image, highestWordAddress);
}

bool ProgramFilePresent(const TProgramSource& source) { return source.Bytes != nullptr || FileExists(source.Path); }
