#include "engine/files/program_file.h"

#include "engine/bupdate.h"
#include "engine/files/file_error_words.h"
#include "engine/files/file_reader.h"
#include "engine/files/intel_hex.h"
#include "engine/files/object_file.h"
#include "engine/window_services.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
// A HEX file of 64 KiB in records of one byte is under a megabyte; anything
// far beyond that is not a program for these controllers.
constexpr std::size_t MaxHexFileBytes = 8u << 20;
constexpr std::size_t ReadChunk = 64u << 10;
constexpr std::size_t SniffBytes = 256;

// Reads the file from its start, at most `limit` + 1 bytes (so the caller
// sees that it is longer). 0 or the file layer's error number.
int ReadFileStart(const std::string& name, std::size_t limit, std::string& text) {
  int error = 0;
  std::unique_ptr<TFileReader> file = OpenFileForReading(name, error);
  if (!file) return error != 0 ? error : ObjectFileError::ShortRead;
  std::vector<std::uint8_t> buffer(ReadChunk);
  for (;;) {
    std::size_t got = 0;
    const std::size_t want = std::min(buffer.size(), limit + 1 - text.size());
    if (want == 0) break;
    error = file->Read(buffer.data(), want, got);
    if (error != 0 || got == 0) break;
    text.append(reinterpret_cast<const char*>(buffer.data()), got);
  }
  const int closeError = file->Close();
  return error != 0 ? error : closeError;
}

// The box's given text first; the reason on the line under it, as the HEX
// errors give theirs, so that nobody has to look the number up.
TProgramFileResult IoError(std::int32_t error) {
  std::string message = "I/O-Error #" + std::to_string(error);
  const std::string reason = FileErrorReason(error);
  if (!reason.empty()) message += "\r" + reason;
  return {error, message};
}

TProgramFileResult LoadIntelHex(TBupdate& engine, const std::string& name) {
  std::string text;
  if (const int error = ReadFileStart(name, MaxHexFileBytes, text)) return IoError(error);
  if (text.size() > MaxHexFileBytes) return {HexFileError::TooLarge, "HEX-Error:\rthe file is larger than 8 MiB"};
  const THexParseResult parsed = ParseIntelHex(text, engine.FlashImage);
  if (!parsed.Ok) return {HexFileError::BadContent, "HEX-Error line " + std::to_string(parsed.Line) + ":\r" + parsed.What};
  // A word of which only the high byte was given still counts as written.
  engine.HighestWordAddress = parsed.HighestByte / 2;
  return {};
}
}  // namespace

bool LooksLikeIntelHex(const std::string& utf8Name) {
  std::string start;
  if (ReadFileStart(utf8Name, SniffBytes, start) != 0) return false;
  const std::size_t first = start.find_first_not_of(" \t\r\n");
  return first != std::string::npos && start[first] == ':';
}

TProgramFileResult LoadProgramFile(TBupdate& engine) {
  const std::string name = engine.Main.ProgFileName();
  // A file that cannot even be opened takes the object file's road, which
  // reports the system's error number as it always has.
  if (!LooksLikeIntelHex(name)) {
    const std::int32_t error = LoadObjectFile(engine);
    return error == 0 ? TProgramFileResult{} : IoError(error);
  }
  engine.FlashImage.fill(0xFF);
  engine.HighestWordAddress = 0;
  return LoadIntelHex(engine, name);
}
