#pragma once
// The USB device behind a serial port on Linux, read from sysfs: which bus
// and address to open it by, and whether it is an FTDI chip that has
// synchronous bit-bang mode.

#include "comport/linux/system_paths.h"

#include <cstdint>
#include <optional>
#include <string>

struct TUsbLocation {
  int Bus = 0;           // busnum
  int Address = 0;       // devnum
  unsigned Vendor = 0;   // idVendor
  unsigned Product = 0;  // idProduct
  unsigned Release = 0;  // bcdDevice: the chip generation on FTDI's parts
};

// FTDI's USB vendor number, and the device release of the FT232R and
// FT245R (DS_FT232R; libftdi tells its chip types apart by the same field).
inline constexpr unsigned FtdiVendor = 0x0403;
inline constexpr unsigned Ft232rRelease = 0x0600;

// Follows <SysClassTty>/<tty>/device up to the USB device (the first folder
// above it with `busnum` and `devnum`). nullopt when the tty has no USB
// device behind it, or its attributes cannot be read.
std::optional<TUsbLocation> UsbLocationOf(const TLinuxPaths& paths, const std::string& ttyName);

// The FT232R (and FT245R) are the chips whose bit-bang pins D0..D4 are the
// serial lines TXD, RXD, RTS, CTS and DTR and whose pin rate is set as
// AN232R-01 describes; other FTDI chips are not used for bit-bang.
bool HasSyncBitBang(const TUsbLocation& usb);
