#pragma once
// Where the Linux backend looks for ports. The defaults are the system's own
// folders; tests hand in fake trees so that no real port is ever reached.

#include <string>

struct TLinuxPaths {
  // One folder per tty, with `device`, `type` and `console` entries.
  std::string SysClassTty = "/sys/class/tty";
  // Where the device nodes live.
  std::string DevDir = "/dev";
  // The kernel's console list ("ttyS0  -W- (EC p a)  4:64" per line); the
  // console's sysfs attribute is missing on older kernels, so this and
  // <SysClassTty>/console/active are asked as well.
  std::string ProcConsoles = "/proc/consoles";
};
