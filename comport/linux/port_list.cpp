#include "comport/linux/port_list.h"

#include "comport/linux/system_console.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <tuple>

namespace fs = std::filesystem;

namespace {

struct TNameParts {
  std::string Prefix;
  long long Number = -1;  // -1: no trailing number, sorts first
};

TNameParts SplitName(const std::string& name) {
  std::size_t digitsAt = name.size();
  while (digitsAt > 0 && name[digitsAt - 1] >= '0' && name[digitsAt - 1] <= '9') --digitsAt;
  TNameParts parts{name.substr(0, digitsAt), -1};
  // Long digit runs are not real port numbers; keep them from overflowing.
  if (digitsAt < name.size() && name.size() - digitsAt <= 18) parts.Number = std::stoll(name.substr(digitsAt));
  return parts;
}

int PrefixRank(const std::string& prefix) {
  static constexpr std::array<std::string_view, 3> known = {"ttyS", "ttyUSB", "ttyACM"};
  const auto at = std::find(known.begin(), known.end(), prefix);
  return static_cast<int>(at - known.begin());  // unknown kinds share the last rank
}

bool HasDevice(const fs::path& tty) {
  std::error_code error;
  return fs::symlink_status(tty / "device", error).type() != fs::file_type::not_found && !error;
}

bool IsEmptyUartSlot(const fs::path& tty) {
  std::ifstream file(tty / "type");
  int type = -1;
  return file >> type && type == 0;
}

}  // namespace

bool NaturalPortOrder(const std::string& a, const std::string& b) {
  const TNameParts pa = SplitName(a);
  const TNameParts pb = SplitName(b);
  return std::tuple(PrefixRank(pa.Prefix), pa.Prefix, pa.Number, a) <
         std::tuple(PrefixRank(pb.Prefix), pb.Prefix, pb.Number, b);
}

int ListSerialPorts(const TLinuxPaths& paths, std::vector<std::string>& names) {
  std::error_code error;
  fs::directory_iterator entries(paths.SysClassTty, error);
  if (error) return error.value();
  std::vector<std::string> found;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    const fs::path& tty = entries->path();
    const std::string name = tty.filename().string();
    if (HasDevice(tty) && !IsEmptyUartSlot(tty) && !IsSystemConsole(paths, name)) found.push_back(name);
  }
  if (error) return error.value();
  std::sort(found.begin(), found.end(), NaturalPortOrder);
  names.insert(names.end(), found.begin(), found.end());
  return 0;
}
