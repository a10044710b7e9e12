#pragma once
// The FTDI adapter access of the system the program runs on: libftdi1 on
// Linux, ftd2xx.dll (loaded when first needed) on Windows.

#include "ftdi/bitbang_adapter.h"

#include <memory>

std::unique_ptr<TBitBangAdapter> CreatePlatformAdapter();
