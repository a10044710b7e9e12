#pragma once
// The user's own data folder as each system names it, for what must outlive
// one run and one program file (user_data_folder_posix.cpp,
// user_data_folder_win32.cpp).

#include <filesystem>

// Linux: $XDG_DATA_HOME, else $HOME/.local/share (a relative
// XDG_DATA_HOME counts as unset, as the XDG rules say); Windows: the local
// application data folder. Empty when the system names none.
std::filesystem::path UserDataFolder();
