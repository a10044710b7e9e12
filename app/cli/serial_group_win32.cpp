#include "app/cli/serial_group.h"

// Windows gives serial ports to every user: there is no group to name.
std::string SerialPortGroup(const std::string&) { return {}; }
bool InGroup(const std::string&) { return false; }
std::string SerialGroupHint(const std::string&) { return {}; }
