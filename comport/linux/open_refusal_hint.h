#pragma once
// Why Linux refused to open a serial port, in the words a technician acts
// on: "Device or resource busy" alone does not say whether another program
// holds the port or the port is the system console, and "Permission denied"
// does not name the group to join.

#include <string>

struct TOpenRefusal {
  int Error = 0;               // errno of the refused opening
  bool SystemConsole = false;  // refused by us because the port is a system console
  std::string GroupNotJoined;  // the device's group when this process is not in it
};

// The hint for a refusal; empty where the system's words say enough.
std::string LinuxOpenHint(const TOpenRefusal& refusal);

// The name (or, without one, the number) of the group that owns the device,
// when this process is not a member of it; empty when it is, or when the
// device cannot be looked at.
std::string GroupNotJoined(const std::string& devicePath);
