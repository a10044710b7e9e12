#include "app/system_package.h"

// Installed by the Debian package, the program lies in /usr/bin, which
// belongs to the system even where root could write into it.
bool InstalledBySystemPackage(const std::filesystem::path& program) { return program.string().starts_with("/usr/"); }
