#include "ftdi/linux/adapter_chip.h"

#include "comport/linux/device_name.h"
#include "ftdi/linux/usb_location.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The name of the driver bound to the tty's device; empty when none is.
std::string DriverOf(const TLinuxPaths& paths, const std::string& ttyName) {
  std::error_code error;
  const fs::path driver = fs::read_symlink(fs::path(paths.SysClassTty) / ttyName / "device" / "driver", error);
  return error ? std::string() : driver.filename().string();
}

}  // namespace

std::string AdapterChipWords(const TLinuxPaths& paths, const std::string& portName) {
  const TResolvedDevice device = ResolveDevice(paths.DevDir, portName);
  if (device.Error != 0) return {};
  const std::optional<TUsbLocation> usb = UsbLocationOf(paths, device.DeviceName);
  if (!usb) return {};
  return ChipWordsByDriver(DriverOf(paths, device.DeviceName), *usb);
}
