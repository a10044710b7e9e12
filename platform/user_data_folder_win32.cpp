#include "platform/user_data_folder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace fs = std::filesystem;

fs::path UserDataFolder() {
  // The local, not the roaming, folder: what is kept there belongs to this
  // machine's serial ports.
  PWSTR folder = nullptr;
  fs::path path;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
    path = fs::path(folder);
  ::CoTaskMemFree(folder);
  return path;
}
