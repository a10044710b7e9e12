#pragma once
// How long the parts take to program an EEPROM byte or their lock bits.

// The AT90S parts program an EEPROM byte (auto-erase, then write) in about
// 4 ms at 5 V and take longer at a low supply voltage; the fixed wait covers
// the slow end with room to spare. EEPROM images are small, so the margin
// costs seconds at most.
inline constexpr int EepromWriteWaitMs = 10;
