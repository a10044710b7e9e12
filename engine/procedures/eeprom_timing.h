#pragma once
// How long the default link waits after an EEPROM byte or the lock bits.

#include "engine/protocol/write_timing.h"

// The default link does not poll: its fixed wait is the longest write time
// the data sheets allow (write_timing.h), so a part on the lowest supply
// voltage is covered too. EEPROM images are small; the wait costs seconds at
// most.
inline constexpr int EepromWriteWaitMs = LongestWriteMs;
