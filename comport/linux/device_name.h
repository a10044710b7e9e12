#pragma once
// Port names on Linux. "COMn" (n from 1 to 256, any case) stands for the n-th
// on-board UART, /dev/ttyS(n-1), so that settings written on Windows keep
// working; any other name is a device name in the device folder ("ttyUSB0").

#include <string>
#include <string_view>
#include <vector>

inline constexpr int MaxLinuxComNumber = 256;

// The name kept in `Port`: a name found in `listed` stays as it is; anything
// else goes through the component's rule and becomes "COMn" ("COM1" when
// empty or malformed).
std::string LinuxCanonicalName(std::string_view given, const std::vector<std::string>& listed);

struct TResolvedDevice {
  int Error = 0;           // 0, or EINVAL for a name that could leave the device folder
  std::string DeviceName;  // "ttyS0", "ttyUSB0"
  std::string Path;        // <devDir>/<DeviceName>
};

// Turns a port name into the device to open. Names with a path separator or
// "..", and the empty name, are refused with EINVAL: a port name never names
// a file outside the device folder.
TResolvedDevice ResolveDevice(std::string_view devDir, std::string_view name);
