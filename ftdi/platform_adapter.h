#pragma once
// The FTDI adapter access of the system the program runs on: libftdi1 on
// Linux, ftd2xx.dll (loaded when first needed) on Windows.

#include "ftdi/bitbang_adapter.h"

#include <memory>
#include <string>

std::unique_ptr<TBitBangAdapter> CreatePlatformAdapter();
// The USB-serial chip behind the port in words ("FTDI FT232R (0403:6001)");
// empty for a port on the mainboard, or where the system does not say.
std::string PortAdapterChip(const std::string& portName);
// Whether those words name the chip that the FTDI bit-bang link drives.
inline bool NamesFt232r(const std::string& chipWords) { return chipWords.find("FT232R") != std::string::npos; }
