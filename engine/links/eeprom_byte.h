#pragma once
// One EEPROM byte written and read back over the link the engine chose.

#include <cstdint>

class TBupdate;

// True when the byte reads back as written. The default link waits the
// fixed EEPROM write time; the fast link polls the byte until it reads back
// as written, and gives the fixed wait to the values that polling cannot
// tell from a byte still being written.
bool WriteEepromByte(TBupdate& engine, std::uint16_t address, std::uint8_t value);
