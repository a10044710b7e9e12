#include "comport/linux/device_name.h"

#include "comport/device_backend.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>

namespace {

bool StartsWithComAnyCase(std::string_view name) {
  if (name.size() < 3) return false;
  for (std::size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return false;
  return true;
}

// The number of a "COMn" name when it is one the backend reaches, else 0.
int ComNumber(std::string_view name) {
  if (!StartsWithComAnyCase(name)) return 0;
  const std::string_view digits = name.substr(3);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  int number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return number >= 1 && number <= MaxLinuxComNumber ? number : 0;
}

bool CouldLeaveFolder(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos;
}

}  // namespace

std::string LinuxCanonicalName(std::string_view given, const std::vector<std::string>& listed) {
  if (std::find(listed.begin(), listed.end(), given) != listed.end()) return std::string(given);
  return ComNameRule(given, MaxLinuxComNumber);
}

TResolvedDevice ResolveDevice(std::string_view devDir, std::string_view name) {
  TResolvedDevice device;
  if (name.empty() || CouldLeaveFolder(name)) {
    device.Error = EINVAL;
    return device;
  }
  const int number = ComNumber(name);
  device.DeviceName = number > 0 ? "ttyS" + std::to_string(number - 1) : std::string(name);
  device.Path = std::string(devDir) + "/" + device.DeviceName;
  return device;
}
