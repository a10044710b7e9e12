#include "comport/platform_backend.h"

#include "comport/linux/backend.h"

std::unique_ptr<TDeviceBackend> CreatePlatformBackend() { return std::make_unique<TLinuxBackend>(); }
