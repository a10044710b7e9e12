#include "tests/support/test_home.h"

#include <stdlib.h>

#include <utility>

// Qt asks the shell for the known folders, not these variables: a Qt test
// program also keeps Qt's own files out (qt_test_home.h).
TTestHome::TTestHome() {
  const std::filesystem::path& home = Folder_.Path();
  for (const auto& [name, folder] : {std::pair<const wchar_t*, std::filesystem::path>{L"USERPROFILE", home},
                                     {L"APPDATA", home / "AppData" / "Roaming"},
                                     {L"LOCALAPPDATA", home / "AppData" / "Local"}}) {
    std::filesystem::create_directories(folder);
    _wputenv_s(name, folder.c_str());
  }
}
