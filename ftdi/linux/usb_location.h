#pragma once
// The USB device behind a serial port on Linux, read from sysfs: which bus
// and address to open it by, and its ids (which say whether it is an FTDI
// chip with synchronous bit-bang mode: usb_serial_chip.h).

#include "comport/linux/system_paths.h"
#include "ftdi/usb_serial_chip.h"

#include <cstdint>
#include <optional>
#include <string>

struct TUsbLocation : TUsbIds {
  int Bus = 0;      // busnum
  int Address = 0;  // devnum
};

// Follows <SysClassTty>/<tty>/device up to the USB device (the first folder
// above it with `busnum` and `devnum`). nullopt when the tty has no USB
// device behind it, or its attributes cannot be read.
std::optional<TUsbLocation> UsbLocationOf(const TLinuxPaths& paths, const std::string& ttyName);

