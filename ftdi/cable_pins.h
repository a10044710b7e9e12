#pragma once
// The FT232R's pins in bit-bang mode, D0..D7: TXD, RXD, RTS, CTS, DTR, DSR,
// DCD, RI (DS_FT232R and AN232R-01). The adapter's RS-232 transceiver
// inverts every line, so a line that is "on" is pin level 0 at the chip.
// Which of them the programming cable uses, and how: engine/protocol/cable.h.

#include <cstdint>

namespace CablePins {
inline constexpr std::uint8_t Txd = 1u << 0;
inline constexpr std::uint8_t Rxd = 1u << 1;
inline constexpr std::uint8_t Rts = 1u << 2;
inline constexpr std::uint8_t Cts = 1u << 3;
inline constexpr std::uint8_t Dtr = 1u << 4;
inline constexpr std::uint8_t Dsr = 1u << 5;
inline constexpr std::uint8_t Dcd = 1u << 6;
inline constexpr std::uint8_t Ri = 1u << 7;
}  // namespace CablePins
