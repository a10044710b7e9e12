#include "app/cli/run_log.h"

#include "app/cli/utf8_path.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {
// A tab or a line end inside a field would split the line.
std::string Field(const std::string& text) {
  if (text.empty()) return "-";
  std::string field = text;
  for (char& c : field)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return field;
}
}  // namespace

std::string LogLine(const TLogEntry& e) {
  // A success may still have something to tell: what became of a kept EEPROM.
  const std::string result = e.Code == 0 ? (e.Message.empty() ? "OK" : "OK " + e.Message)
                                         : "ERROR " + std::to_string(e.Code) + " " + e.Message;
  return Field(e.Time) + '\t' + Field(e.Port) + '\t' + Field(e.Controller) + '\t' + Field(e.File) + '\t' + Field(e.Sha256) + '\t' +
         (e.Words > 0 ? std::to_string(e.Words) : "-") + '\t' + Field(result) + '\n';
}

bool LogIsFileOrMissing(const std::string& utf8Name) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(utf8Name), error);
  return status.type() == std::filesystem::file_type::regular || status.type() == std::filesystem::file_type::not_found;
}

bool AppendToLog(const std::string& utf8Name, const std::string& lines) {
  // Opening a FIFO that nobody reads would wait for ever, and a device is
  // no log: only a file is appended to (and made when missing).
  if (!LogIsFileOrMissing(utf8Name)) return false;
  std::ofstream out(PathFromUtf8(utf8Name), std::ios::binary | std::ios::app);
  out << lines;
  out.flush();
  return static_cast<bool>(out);
}

std::string UtcNowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // Called on the main thread only, so gmtime's shared result is safe here.
  const std::tm* utc = std::gmtime(&now);
  char text[32];
  if (!utc || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc) == 0) return "-";
  return text;
}
