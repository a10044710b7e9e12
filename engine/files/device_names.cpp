#include "engine/files/device_names.h"

#include "engine/files/utf8_path.h"

#include <array>
#include <cctype>

namespace {
constexpr std::array<std::string_view, 6> PlainDevices{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
// The digits after COM or LPT that name a port: 1 to 9, and the superscript
// one, two and three (U+00B9, U+00B2, U+00B3) that Windows maps to 1, 2, 3.
constexpr std::array<std::string_view, 12> PortDigits{"1", "2", "3", "4",        "5",        "6",
                                                      "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The part Windows compares: up to the first dot or colon, without the
// blanks that end it ("com1 .hex", "COM1..." and "COM1:" are COM1).
std::string_view DevicePart(std::string_view name) {
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool IsPortName(std::string_view part) {
  if (part.size() < 4) return false;
  const std::string_view prefix = part.substr(0, 3);
  if (!SameLetters(prefix, "COM") && !SameLetters(prefix, "LPT")) return false;
  for (std::string_view digit : PortDigits)
    if (part.substr(3) == digit) return true;
  return false;
}

// The last part of a name in either kind of separator: a name made on one
// system may be handed to the other.
std::string_view LastPart(std::string_view name) {
  while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // "C:COM1" is COM1 on drive C.
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) name.remove_prefix(2);
  return name;
}
}  // namespace

bool IsWindowsDeviceName(std::string_view utf8FileName) {
  const std::string_view part = DevicePart(LastPart(utf8FileName));
  for (std::string_view device : PlainDevices)
    if (SameLetters(part, device)) return true;
  return IsPortName(part);
}

std::string DeviceNameRefusal(const std::filesystem::path& path) {
  const std::string name = Utf8FromPath(path);
  if (!IsWindowsDeviceName(name)) return {};
  return "\"" + name + "\" is named like a Windows device (" + std::string(DevicePart(LastPart(name))) +
         "), which Windows would open in place of a file: give another name";
}
