#include "ftdi/platform_adapter.h"

#include "ftdi/linux/adapter.h"

std::unique_ptr<TBitBangAdapter> CreatePlatformAdapter() { return std::make_unique<TLibFtdiAdapter>(); }
