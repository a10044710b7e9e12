#pragma once
#include "comport/device_backend.h"

#include <memory>
#include <string>

// The real serial ports of the machine the tool runs on.
std::unique_ptr<TDeviceBackend> CreatePlatformBackend();

// The error number with which the machine refuses to open a port that
// another program holds, so that a simulated port in use is refused alike.
int PortInUseError();
// What the machine's backend says, beside the number, of a refused opening;
// empty where the system's words say enough.
std::string PlatformOpenRefusalHint(int error);
