#pragma once
// The programming cable on an FTDI adapter in bit-bang mode. The cable is the
// one the serial port drives: the board inverts DTR onto MOSI and RTS onto
// SCK, holds RESET high while the break condition is set, and pulls CTS on
// for a low MISO. The adapter's RS-232 transceiver inverts every line, so a
// line that is "on" is pin level 0 at the chip (FT232R pins D0..D7 in
// bit-bang mode: TXD, RXD, RTS, CTS, DTR, DSR, DCD, RI; DS_FT232R and
// AN232R-01). Put together:
//
//   signal | serial line        | FT232R pin | pin level = signal level
//   -------+--------------------+------------+-------------------------------
//   MOSI   | DTR (on = MOSI 0)  | D4, out    | MOSI     (DTR on = pin 0 = MOSI 0)
//   SCK    | RTS (on = SCK 0)   | D2, out    | SCK      (RTS on = pin 0 = SCK 0)
//   RESET  | TXD break (on = 1) | D0, out    | inverted (break = pin 0 = RESET 1)
//   MISO   | CTS (on = MISO 0)  | D3, in     | MISO     (CTS on = pin 0 = MISO 0);
//          |                    |            | an undriven MISO reads 1
//
// So MOSI, SCK and MISO keep their levels on the pins, and only RESET is
// inverted.

#include <cstdint>

namespace CablePins {
inline constexpr std::uint8_t Txd = 1u << 0;  // RESET, inverted
inline constexpr std::uint8_t Rxd = 1u << 1;
inline constexpr std::uint8_t Rts = 1u << 2;  // SCK
inline constexpr std::uint8_t Cts = 1u << 3;  // MISO
inline constexpr std::uint8_t Dtr = 1u << 4;  // MOSI
inline constexpr std::uint8_t Dsr = 1u << 5;
inline constexpr std::uint8_t Dcd = 1u << 6;
inline constexpr std::uint8_t Ri = 1u << 7;

inline constexpr std::uint8_t Outputs = Txd | Rts | Dtr;

// The pin byte for the controller's signal levels.
constexpr std::uint8_t Drive(bool mosi, bool sck, bool reset) {
  return static_cast<std::uint8_t>((mosi ? Dtr : 0) | (sck ? Rts : 0) | (reset ? 0 : Txd));
}
constexpr bool Miso(std::uint8_t sampled) { return (sampled & Cts) != 0; }
}  // namespace CablePins
