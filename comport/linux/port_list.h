#pragma once
// The serial ports that the port box lists on Linux, read from sysfs without
// opening any device.

#include "comport/linux/system_paths.h"

#include <string>
#include <vector>

// Appends the tty names ("ttyS1", "ttyUSB0") of the entries of
// paths.SysClassTty that have a device behind them (a `device` link), leaving
// out system consoles and UARTs whose `type` reads 0 (a slot with no chip).
// Order: see NaturalPortOrder. Returns 0, or the errno of reading the folder
// (nothing appended then).
int ListSerialPorts(const TLinuxPaths& paths, std::vector<std::string>& names);

// Ports sort by the name without its trailing number, then by that number
// numerically (ttyS2 before ttyS10). The prefixes go on-board UARTs (ttyS)
// first, so COMn and the list agree, then USB adapters (ttyUSB), then modems
// (ttyACM), then any other kind alphabetically.
bool NaturalPortOrder(const std::string& a, const std::string& b);
