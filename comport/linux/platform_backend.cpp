#include "comport/platform_backend.h"

#include "comport/linux/backend.h"
#include "comport/linux/open_refusal_hint.h"

#include <cerrno>

std::unique_ptr<TDeviceBackend> CreatePlatformBackend() { return std::make_unique<TLinuxBackend>(); }

int PortInUseError() { return EBUSY; }

std::string PlatformOpenRefusalHint(int error) {
  TOpenRefusal refusal;
  refusal.Error = error;
  return LinuxOpenHint(refusal);
}
