#include "app/system_package.h"

// Windows programs come unpacked into a folder of the user's choice.
bool InstalledBySystemPackage(const std::filesystem::path&) { return false; }
