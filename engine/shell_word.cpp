#include "engine/shell_word.h"

namespace {
// Letters, digits and the marks no shell of either system acts on inside a
// word. Everything else (blanks, quotes, $, `, \ on POSIX, globs, braces,
// bytes beyond ASCII) is quoted, even where a shell would leave it alone.
bool Plain(std::string_view text, std::string_view alsoPlain) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric && std::string_view("_-.:/+").find(c) == std::string_view::npos &&
        alsoPlain.find(c) == std::string_view::npos)
      return false;
  }
  return true;
}

// PowerShell ends a double-quoted string at the typographic double quotes
// too (U+201C, U+201D, U+201E), which Windows allows in a name.
bool HoldsTypographicDoubleQuote(std::string_view text) {
  for (std::string_view quote : {"\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x9E"})
    if (text.find(quote) != std::string_view::npos) return true;
  return false;
}

// Whether both shells pass what stands between double quotes as it is.
// Windows PowerShell drops an empty argument.
bool CmdAndPowerShellLeaveAlone(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c == '"' || c == '%' || c == '$' || c == '`' || static_cast<unsigned char>(c) < 0x20) return false;
  return text.back() != '\\' && !HoldsTypographicDoubleQuote(text);
}
}  // namespace

std::string PosixShellWord(std::string_view text) {
  if (Plain(text, "")) return std::string(text);
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

std::optional<std::string> CmdAndPowerShellWord(std::string_view text) {
  if (Plain(text, "\\")) return std::string(text);
  if (!CmdAndPowerShellLeaveAlone(text)) return std::nullopt;
  return "\"" + std::string(text) + "\"";
}
