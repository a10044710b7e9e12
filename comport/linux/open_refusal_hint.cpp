#include "comport/linux/open_refusal_hint.h"

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
bool InGroup(gid_t group) {
  if (getegid() == group) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

std::string GroupName(gid_t group) {
  // A group with many members needs a larger buffer; ERANGE says so.
  for (std::size_t size = 4096; size <= (1u << 20); size *= 4) {
    std::vector<char> buffer(size);
    struct group entry {};
    struct group* found = nullptr;
    const int error = getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE) continue;
    if (error == 0 && found != nullptr && found->gr_name != nullptr) return found->gr_name;
    break;
  }
  return std::to_string(group);
}
}  // namespace

std::string LinuxOpenHint(const TOpenRefusal& refusal) {
  if (refusal.SystemConsole) return "this port is the system console";
  switch (refusal.Error) {
    case EBUSY: return "the port is in use by another program";
    case EACCES:
    case EPERM:
      // In the group already, the rights of the device itself refuse: the
      // system's words say all we know.
      if (refusal.GroupNotJoined.empty()) return {};
      return "you are not in the group that owns the port (" + refusal.GroupNotJoined + ")";
    case ENOENT: return "there is no such port on this computer";
    case ENXIO:
    case ENODEV: return "there is no hardware behind this port";
    default: return {};
  }
}

std::string GroupNotJoined(const std::string& devicePath) {
  struct stat info {};
  if (::stat(devicePath.c_str(), &info) != 0 || InGroup(info.st_gid)) return {};
  return GroupName(info.st_gid);
}
