#include "ui/profile_lines.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The line that begins at `start`, without its line end; `start` moves on to
// the next one.
std::string_view NextLine(std::string_view text, std::size_t& start) {
  std::size_t end = start;
  while (end < text.size() && !IsLineEnd(text[end])) ++end;
  const std::string_view line = text.substr(start, end - start);
  start = end + 1;
  return line;
}

// The name of a section line, nothing for any other line. A line without
// the closing bracket is no section and changes none.
std::optional<std::string_view> SectionName(std::string_view line) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimRight(TrimLeft(line.substr(1, close - 1)));
}

// The value on a line of `key`, nothing for any other line. An empty value
// stands right after "=", where a new one is to go.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
  if (line.empty() || line.front() == ';' || line.front() == '#') return std::nullopt;
  const auto equals = line.find('=');
  if (equals == std::string_view::npos || equals == 0 || !SameName(TrimRight(line.substr(0, equals)), key))
    return std::nullopt;
  const std::string_view value = TrimRight(TrimLeft(line.substr(equals + 1)));
  return value.empty() ? line.substr(equals + 1, 0) : value;
}

}  // namespace

std::optional<TValueSpot> FindValue(std::string_view text, std::string_view section, std::string_view key) {
  constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
  std::size_t start = text.starts_with(kUtf8Signature) ? kUtf8Signature.size() : 0;
  bool inSection = false;
  while (start < text.size()) {
    const std::string_view line = TrimLeft(NextLine(text, start));
    if (const auto name = SectionName(line)) {
      inSection = SameName(*name, section);
    } else if (const auto value = inSection ? ValueOf(line, key) : std::nullopt) {
      return TValueSpot{static_cast<std::size_t>(value->data() - text.data()), value->size()};
    }
  }
  return std::nullopt;
}
