#include "ftdi/platform_adapter.h"

#include "ftdi/windows/adapter.h"

std::unique_ptr<TBitBangAdapter> CreatePlatformAdapter() { return std::make_unique<TD2xxAdapter>(); }

// The port's hardware ids (SetupAPI) are not read yet: no chip is named.
std::string PortAdapterChip(const std::string& /*portName*/) { return {}; }
