#include "comport/platform_backend.h"
#include "comport/windows/backend.h"

std::unique_ptr<TDeviceBackend> CreatePlatformBackend() { return std::make_unique<TWindowsBackend>(); }
