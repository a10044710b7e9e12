#pragma once
// How long the AT90S parts take to program a byte of the flash or the
// EEPROM, or their lock bits: one figure, tWD_PROG, for all of them.
//
// AT90S4414/8515 data sheet (Atmel 0841G-09/01), "Serial Programming
// Algorithm" step 5 and the table "Minimum Wait Delay after Writing a Flash
// or EEPROM Location" (Table 35), and the AT90S4434/8535 data sheet (Atmel
// 1041H), the same table: tWD_PROG is 4 ms at VCC = 5.0 V, 6 ms at 4.0 V,
// 7 ms at 3.6 V and 9 ms at 3.2 V, the lowest supply voltage the table gives
// (the low-voltage parts run from 2.7 V; the data sheets give no longer
// figure). The same parts are known to other programmers with a minimum
// write delay of 4 ms and a maximum of 9 ms.

#include <cstdint>

// A part on a 5 V supply: where the links that poll start.
inline constexpr std::int64_t TypicalWriteMicros = 4'000;
// The slowest part the data sheets allow: what a byte waits when polling
// cannot tell it from a byte still being written.
inline constexpr std::int64_t LongestWriteMicros = 9'000;
inline constexpr int LongestWriteMs = static_cast<int>(LongestWriteMicros / 1'000);
