#include "app/cli/serial_group.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
constexpr const char* UsualGroup = "dialout";
// The memory devices' major number: /dev/null bound over a serial node
// (as a sandbox does) says nothing about the serial group.
constexpr unsigned MemoryDevices = 1;

bool SerialName(const std::string& name) {
  for (const char* prefix : {"ttyS", "ttyUSB", "ttyACM"})
    if (name.starts_with(prefix) && name.size() > std::char_traits<char>::length(prefix)) return true;
  return false;
}
}  // namespace

std::string SerialPortGroup(const std::string& devDir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(devDir, error)) {
    if (!SerialName(entry.path().filename().string())) continue;
    struct stat info {};
    if (stat(entry.path().c_str(), &info) != 0 || !S_ISCHR(info.st_mode) || major(info.st_rdev) == MemoryDevices)
      continue;
    if (const group* owner = getgrgid(info.st_gid)) return owner->gr_name;
  }
  return UsualGroup;
}

bool InGroup(const std::string& name) {
  const group* wanted = getgrnam(name.c_str());
  if (!wanted) return false;
  if (getegid() == wanted->gr_gid) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  const int count = getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < count; ++i)
    if (groups[static_cast<std::size_t>(i)] == wanted->gr_gid) return true;
  return false;
}

std::string SerialGroupHint(const std::string& devDir) {
  const std::string group = SerialPortGroup(devDir);
  if (InGroup(group)) return "serial ports belong to the group " + group + ", and you are in it";
  return "serial ports belong to the group " + group + ", and you are not in it (sudo usermod -aG " + group +
         " $USER, then log in again)";
}
