#include "tests/support/test_home.h"

#include <cstdlib>
#include <string>
#include <utility>

TTestHome::TTestHome() {
  const std::filesystem::path& home = Folder_.Path();
  for (const auto& [name, folder] : {std::pair<const char*, std::filesystem::path>{"HOME", home},
                                     {"XDG_CONFIG_HOME", home / ".config"},
                                     {"XDG_DATA_HOME", home / ".local/share"},
                                     {"XDG_CACHE_HOME", home / ".cache"},
                                     {"XDG_STATE_HOME", home / ".local/state"}}) {
    std::filesystem::create_directories(folder);
    setenv(name, folder.c_str(), 1);
  }
}
