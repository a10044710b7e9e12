#pragma once
// Whether a tty is a system console. Driving DTR, RTS or break on the
// console's line can reset or hang whatever listens there, so the backend
// neither lists nor opens such a port.

#include "comport/linux/system_paths.h"

#include <string_view>

// True when any of these says so: the tty's sysfs `console` attribute reads
// Y; <SysClassTty>/console/active names it; the kernel's console list names it.
bool IsSystemConsole(const TLinuxPaths& paths, std::string_view deviceName);
