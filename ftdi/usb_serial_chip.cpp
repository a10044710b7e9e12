#include "ftdi/usb_serial_chip.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace {

struct TSerialChip {
  std::string_view LinuxDriver;  // as drivers/usb/serial/ registers it
  unsigned Vendor;
  std::string_view Family;
};

constexpr std::array<TSerialChip, 4> SerialChips{{
    {"ftdi_sio", FtdiVendor, "FTDI"},
    {"cp210x", 0x10C4, "Silicon Labs CP210x"},
    {"ch341-uart", 0x1A86, "WCH CH340"},
    {"pl2303", 0x067B, "Prolific PL2303"},
}};

std::string Words(std::string_view family, const TUsbIds& usb) {
  std::array<char, 16> ids{};
  std::snprintf(ids.data(), ids.size(), "%04x:%04x", usb.Vendor & 0xFFFFu, usb.Product & 0xFFFFu);
  return std::string(family) + (HasSyncBitBang(usb) ? " FT232R" : "") + " (" + ids.data() + ")";
}

int HexDigit(char c) {
  const int upper = std::toupper(static_cast<unsigned char>(c));
  if (upper >= '0' && upper <= '9') return upper - '0';
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return -1;
}

// The four hex digits after `tag` ("VID_", upper case) in `id`, the id in
// either case; nullopt when the tag is missing or not followed by them.
std::optional<unsigned> HexAfter(std::string_view id, std::string_view tag) {
  for (std::size_t at = 0; at + tag.size() + 4 <= id.size(); ++at) {
    bool same = at == 0 || !std::isalnum(static_cast<unsigned char>(id[at - 1]));
    for (std::size_t i = 0; i < tag.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(id[at + i])) == tag[i];
    if (!same) continue;
    unsigned value = 0;
    for (std::size_t i = at + tag.size(); i < at + tag.size() + 4; ++i) {
      const int digit = HexDigit(id[i]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace

bool HasSyncBitBang(const TUsbIds& usb) { return usb.Vendor == FtdiVendor && usb.Release == Ft232rRelease; }

std::string ChipWordsByDriver(std::string_view driver, const TUsbIds& usb) {
  for (const TSerialChip& chip : SerialChips)
    if (chip.LinuxDriver == driver) return Words(chip.Family, usb);
  return Words(driver.empty() ? std::string_view("USB serial") : driver, usb);
}

std::string ChipWordsByVendor(const TUsbIds& usb) {
  for (const TSerialChip& chip : SerialChips)
    if (chip.Vendor == usb.Vendor) return Words(chip.Family, usb);
  return Words("USB serial", usb);
}

std::optional<TUsbIds> ParseHardwareId(std::string_view id) {
  const std::optional<unsigned> vendor = HexAfter(id, "VID_");
  const std::optional<unsigned> product = HexAfter(id, "PID_");
  if (!vendor || !product) return std::nullopt;
  return TUsbIds{*vendor, *product, HexAfter(id, "REV_").value_or(0)};
}
