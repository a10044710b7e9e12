#pragma once
// Which USB-serial chip stands behind a port on Linux, in words for the
// port list: the driver bound to the tty in sysfs names the chip family, the
// USB ids name the device ("FTDI FT232R (0403:6001)"). Over the adapter a
// line change is a USB round trip, which decides how long an update takes
// and which link suits it.

#include "comport/linux/system_paths.h"

#include <string>

// Empty for a port with no USB device behind it (an on-board UART) or a
// name that is no serial device.
std::string AdapterChipWords(const TLinuxPaths& paths, const std::string& portName);
