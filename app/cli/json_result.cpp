#include "app/cli/json_result.h"

#include <cstdio>
#include <string_view>

namespace {
// The length of the well-formed UTF-8 character at the start of `text`, 0
// when it starts with none: a stray continuation byte, a cut-off sequence,
// an overlong form, a surrogate or a value past U+10FFFF.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned first = byte(0);
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) length = 2;
  else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else return 0;
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// A JSON string of UTF-8 text, with what JSON asks to be escaped escaped;
// each byte that is not part of a well-formed character becomes U+FFFD.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8Length(text.substr(i));
    const char c = text[i];
    if (length == 0) {
      quoted += "\\ufffd";
      i += 1;
      continue;
    }
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted.append(text.substr(i, length));
    }
    i += length;
  }
  return quoted + '"';
}

std::string HexBytes(std::string_view bytes) {
  std::string hex;
  char pair[3];
  for (char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    hex += pair;
  }
  return hex;
}

std::string StringOrNull(const std::string& text) { return text.empty() ? "null" : Quoted(text); }

// A name as given: its text, and where it is no UTF-8, its bytes beside it
// as "<field>_bytes", so that a script can still find the very file.
std::string NameField(const char* field, const std::string& name, bool nullWhenEmpty) {
  std::string text = std::string(",\"") + field + "\":" + (nullWhenEmpty ? StringOrNull(name) : Quoted(name));
  if (!IsUtf8(name)) text += std::string(",\"") + field + "_bytes\":\"" + HexBytes(name) + "\"";
  return text;
}
}  // namespace

std::string JsonResultLine(const TLogEntry& e, std::int64_t durationMicros, const std::string& report) {
  std::string line =
      "{\"time\":" + StringOrNull(e.Time) + NameField("port", e.Port, false) +
      ",\"controller\":" + StringOrNull(e.Controller) + NameField("file", e.File, true) +
      ",\"sha256\":" + StringOrNull(e.Sha256) + ",\"words\":" + (e.Words > 0 ? std::to_string(e.Words) : "null") +
      ",\"code\":" + std::to_string(e.Code) + ",\"result\":" + (e.Code == 0 ? "\"OK\"" : "\"ERROR\"") +
      ",\"message\":" + StringOrNull(e.Message) + ",\"duration_ms\":" + std::to_string(durationMicros / 1000);
  if (!e.Warnings.empty()) {
    std::string list;
    for (const std::string& warning : e.Warnings) list += (list.empty() ? "" : ",") + Quoted(warning);
    line += ",\"warnings\":[" + list + "]";
  }
  if (!report.empty()) line += ",\"report\":" + Quoted(report);
  return line + "}\n";
}
