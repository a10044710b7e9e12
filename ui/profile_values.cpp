#include "ui/profile_values.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Windows drops one pair of matching quotes around a profile string, so a
// value that a Windows program wrote in quotes reads the same here.
std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

std::optional<int> ParseHex(std::string_view digits) {
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
      value > std::numeric_limits<std::uint32_t>::max())
    return std::nullopt;
  // A 32-bit pattern such as 0xFFFFFFFF stands for -1, as it would for a
  // 32-bit Windows program reading the same file.
  return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

std::optional<int> ParseDecimal(std::string_view s) {
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  if (s.empty() || (plus && s.front() == '-')) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 10);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<int> ParseProfileInteger(std::string_view raw) {
  const std::string_view s = Trim(Unquote(Trim(raw)));
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return ParseHex(s.substr(2));
  return ParseDecimal(s);
}

TProfileText ProfileText(std::string_view raw) {
  const std::string_view bytes = Unquote(Trim(raw));
  // The encoding is judged on the whole value: the cut could split a UTF-8
  // sequence and make valid UTF-8 look like code page bytes.
  const TProfileEncoding encoding = EncodingOf(bytes);
  const std::string_view kept = encoding == TProfileEncoding::Utf8 ? CutUtf8(bytes, kMaxProfileTextLength)
                                                                   : bytes.substr(0, kMaxProfileTextLength);
  return {DecodeProfileBytes(kept, encoding), encoding};
}
