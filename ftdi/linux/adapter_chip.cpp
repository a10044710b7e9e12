#include "ftdi/linux/adapter_chip.h"

#include "comport/linux/device_name.h"
#include "ftdi/linux/usb_location.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct TDriverChip {
  std::string_view Driver;  // as drivers/usb/serial/ registers it
  std::string_view Chip;
};

constexpr std::array<TDriverChip, 4> DriverChips{{
    {"ftdi_sio", "FTDI"},
    {"cp210x", "Silicon Labs CP210x"},
    {"ch341-uart", "WCH CH340"},
    {"pl2303", "Prolific PL2303"},
}};

// The name of the driver bound to the tty's device; empty when none is.
std::string DriverOf(const TLinuxPaths& paths, const std::string& ttyName) {
  std::error_code error;
  const fs::path driver = fs::read_symlink(fs::path(paths.SysClassTty) / ttyName / "device" / "driver", error);
  return error ? std::string() : driver.filename().string();
}

std::string ChipName(const std::string& driver, const TUsbLocation& usb) {
  for (const TDriverChip& known : DriverChips)
    if (known.Driver == driver) return std::string(known.Chip) + (HasSyncBitBang(usb) ? " FT232R" : "");
  return driver.empty() ? std::string("USB serial") : driver;
}

std::string UsbIds(const TUsbLocation& usb) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%04x:%04x", usb.Vendor & 0xFFFFu, usb.Product & 0xFFFFu);
  return text.data();
}

}  // namespace

std::string AdapterChipWords(const TLinuxPaths& paths, const std::string& portName) {
  const TResolvedDevice device = ResolveDevice(paths.DevDir, portName);
  if (device.Error != 0) return {};
  const std::optional<TUsbLocation> usb = UsbLocationOf(paths, device.DeviceName);
  if (!usb) return {};
  return ChipName(DriverOf(paths, device.DeviceName), *usb) + " (" + UsbIds(*usb) + ")";
}
