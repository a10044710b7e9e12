#include "comport/platform_backend.h"
#include "comport/windows/backend.h"

std::unique_ptr<TDeviceBackend> CreatePlatformBackend() { return std::make_unique<TWindowsBackend>(); }

// A port that another program has open is refused with "Access is denied."
int PortInUseError() { return ERROR_ACCESS_DENIED; }

std::string PlatformOpenRefusalHint(int error) { return WindowsOpenHint(static_cast<DWORD>(error)); }
