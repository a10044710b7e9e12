#include "app/cli/json_result.h"

#include <cstdio>

namespace {
// A JSON string; the text is UTF-8 and passes as it is, apart from what
// JSON asks to be escaped.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

std::string StringOrNull(const std::string& text) { return text.empty() ? "null" : Quoted(text); }
}  // namespace

std::string JsonResultLine(const TLogEntry& e, std::int64_t durationMicros, const std::string& report) {
  std::string line = "{\"time\":" + StringOrNull(e.Time) + ",\"port\":" + Quoted(e.Port) +
                     ",\"controller\":" + StringOrNull(e.Controller) + ",\"file\":" + StringOrNull(e.File) +
                     ",\"sha256\":" + StringOrNull(e.Sha256) + ",\"words\":" + (e.Words > 0 ? std::to_string(e.Words) : "null") +
                     ",\"code\":" + std::to_string(e.Code) + ",\"result\":" + (e.Code == 0 ? "\"OK\"" : "\"ERROR\"") +
                     ",\"message\":" + StringOrNull(e.Message) + ",\"duration_ms\":" + std::to_string(durationMicros / 1000);
  if (!report.empty()) line += ",\"report\":" + Quoted(report);
  return line + "}\n";
}
