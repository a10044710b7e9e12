#pragma once
// How long the parts take to program an EEPROM byte or their lock bits.

#include <cstdint>

// The AT90S parts program an EEPROM byte (auto-erase, then write) in about
// 4 ms at 5 V and take longer at a low supply voltage; the fixed wait covers
// the slow end with room to spare. EEPROM images are small, so the margin
// costs seconds at most.
inline constexpr int EepromWriteWaitMs = 10;

// While an EEPROM byte is written it reads as one of these values (the
// 90S4414/8515 0x80 then 0x7F, the 90S4434/8535 0x00 then 0xFF), so a byte of
// such a value cannot be polled for: it gets the fixed wait.
inline bool EepromPollable(std::uint8_t value) {
  return value != 0x00 && value != 0x7F && value != 0x80 && value != 0xFF;
}
