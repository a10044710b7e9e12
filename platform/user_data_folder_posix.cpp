#include "platform/user_data_folder.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace {
fs::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  const fs::path path(value);
  return path.is_absolute() ? path : fs::path();
}
}  // namespace

fs::path UserDataFolder() {
  if (fs::path data = AbsoluteFromEnvironment("XDG_DATA_HOME"); !data.empty()) return data;
  const fs::path home = AbsoluteFromEnvironment("HOME");
  return home.empty() ? fs::path() : home / ".local" / "share";
}
