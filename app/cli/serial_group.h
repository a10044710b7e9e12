#pragma once
// Why `ports` may list nothing on Linux: serial device nodes belong to a
// group (dialout on Debian), and a user outside it sees ports that cannot
// be opened, or none at all. Named from the nodes themselves where there
// are any; Windows has no such group.

#include <string>

// The group owning the first serial device node (ttyS*, ttyUSB*, ttyACM*)
// in `devDir`, or "dialout" where none can be found.
std::string SerialPortGroup(const std::string& devDir);

// Whether the process belongs to the group named.
bool InGroup(const std::string& group);

// One line for the user, or empty on systems without such a group.
std::string SerialGroupHint(const std::string& devDir);
