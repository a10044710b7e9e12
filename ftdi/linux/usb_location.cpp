#include "ftdi/linux/usb_location.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::optional<unsigned> ReadNumber(const fs::path& file, int base) {
  std::ifstream in(file);
  std::string text;
  if (!(in >> text)) return std::nullopt;
  try {
    std::size_t used = 0;
    const unsigned long value = std::stoul(text, &used, base);
    if (used != text.size()) return std::nullopt;
    return static_cast<unsigned>(value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool IsUsbDevice(const fs::path& folder) {
  std::error_code error;
  return fs::exists(folder / "busnum", error) && fs::exists(folder / "devnum", error);
}

std::optional<TUsbLocation> ReadLocation(const fs::path& device) {
  const auto bus = ReadNumber(device / "busnum", 10);
  const auto address = ReadNumber(device / "devnum", 10);
  const auto vendor = ReadNumber(device / "idVendor", 16);
  const auto product = ReadNumber(device / "idProduct", 16);
  const auto release = ReadNumber(device / "bcdDevice", 16);
  if (!bus || !address || !vendor || !product || !release) return std::nullopt;
  TUsbLocation location;
  location.Bus = static_cast<int>(*bus);
  location.Address = static_cast<int>(*address);
  location.Vendor = *vendor;
  location.Product = *product;
  location.Release = *release;
  return location;
}

}  // namespace

std::optional<TUsbLocation> UsbLocationOf(const TLinuxPaths& paths, const std::string& ttyName) {
  std::error_code error;
  fs::path folder = fs::canonical(fs::path(paths.SysClassTty) / ttyName / "device", error);
  if (error) return std::nullopt;
  // tty -> usb-serial port -> USB interface -> USB device: a few steps at most.
  for (int step = 0; step < 4 && folder.has_relative_path(); ++step, folder = folder.parent_path())
    if (IsUsbDevice(folder)) return ReadLocation(folder);
  return std::nullopt;
}
