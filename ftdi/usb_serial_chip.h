#pragma once
// The USB-serial chips that adapters are built on, in words for the port
// list ("FTDI FT232R (0403:6001)"). Linux names the family by the driver
// bound to the tty, Windows by the vendor's number in the port's hardware
// ids; both end in the same words. Over such an adapter a line change is a
// USB round trip, which decides how long an update takes and which link
// suits it.

#include <optional>
#include <string>
#include <string_view>

struct TUsbIds {
  unsigned Vendor = 0;   // idVendor
  unsigned Product = 0;  // idProduct
  unsigned Release = 0;  // bcdDevice: the chip generation on FTDI's parts; 0 where unknown
};

// FTDI's USB vendor number, and the device release of the FT232R and
// FT245R (DS_FT232R; libftdi tells its chip types apart by the same field).
inline constexpr unsigned FtdiVendor = 0x0403;
inline constexpr unsigned Ft232rRelease = 0x0600;

// The FT232R (and FT245R) are the chips whose bit-bang pins D0..D4 are the
// serial lines TXD, RXD, RTS, CTS and DTR and whose pin rate is set as
// AN232R-01 describes; other FTDI chips are not used for bit-bang.
bool HasSyncBitBang(const TUsbIds& usb);

// The words for a chip whose family its Linux driver names; a driver not in
// the table is named as it is, none at all as "USB serial".
std::string ChipWordsByDriver(std::string_view driver, const TUsbIds& usb);
// The words for a chip whose family its vendor's number names.
std::string ChipWordsByVendor(const TUsbIds& usb);

// The numbers of a Windows hardware id: "USB\VID_0403&PID_6001&REV_0600",
// or FTDI's own bus "FTDIBUS\COMPORT&VID_0403&PID_6001" (no release there).
// nullopt unless both the vendor and the product are in it.
std::optional<TUsbIds> ParseHardwareId(std::string_view id);
