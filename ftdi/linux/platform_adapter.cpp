#include "ftdi/platform_adapter.h"

#include "ftdi/linux/adapter.h"
#include "ftdi/linux/adapter_chip.h"

std::unique_ptr<TBitBangAdapter> CreatePlatformAdapter() { return std::make_unique<TLibFtdiAdapter>(); }

std::string PortAdapterChip(const std::string& portName) { return AdapterChipWords(TLinuxPaths{}, portName); }
