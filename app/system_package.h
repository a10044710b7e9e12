#pragma once
// Whether the program was installed by the system's package manager, so that
// its folder belongs to the system and holds no settings file
// (system_package_win32.cpp, system_package_posix.cpp).

#include <filesystem>

bool InstalledBySystemPackage(const std::filesystem::path& program);
