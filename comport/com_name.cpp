#include "comport/device_backend.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace {

constexpr int ClassicPortCount = 96;
constexpr int FallbackNumber = 1;

bool StartsWithComAnyCase(std::string_view text) {
  if (text.size() < 3) return false;
  return std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
         std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
         std::toupper(static_cast<unsigned char>(text[2])) == 'M';
}

// A plain decimal integer: an optional sign followed by at least one digit and
// nothing else. Hex forms, spaces and numbers beyond int are not accepted: a
// port name that needs any of them is a typing accident, and the rule sends
// every such accident to the same safe answer, port 1.
std::optional<int> ReadDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::string ComNameRule(std::string_view given, int maxNumber) {
  if (StartsWithComAnyCase(given)) given.remove_prefix(3);
  std::optional<int> number = ReadDecimal(given);
  int chosen = FallbackNumber;
  if (number && *number >= 1 && *number <= maxNumber) chosen = *number;
  return "COM" + std::to_string(chosen);
}

std::string TDeviceBackend::CanonicalName(std::string_view given) const { return ComNameRule(given, ClassicPortCount); }
