#pragma once
#include "comport/device_backend.h"

#include <memory>

// The real serial ports of the machine the tool runs on.
std::unique_ptr<TDeviceBackend> CreatePlatformBackend();
