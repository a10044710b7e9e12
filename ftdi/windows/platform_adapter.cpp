#include "ftdi/platform_adapter.h"

#include "ftdi/windows/adapter.h"

std::unique_ptr<TBitBangAdapter> CreatePlatformAdapter() { return std::make_unique<TD2xxAdapter>(); }

// PortAdapterChip: adapter_chip.cpp, from the port's hardware ids.
