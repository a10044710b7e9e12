#pragma once
// The programming cable: which serial line carries each of the controller's
// signals, and which way round. The board inverts DTR onto MOSI and RTS onto
// SCK, holds RESET high while the break condition is set, and pulls CTS on
// for a low MISO. The serial links set the lines from this; the bit-bang
// link drives the FT232R pins of the same lines, whose RS-232 transceiver
// inverts every line: a line that is on is pin level 0 (ftdi/cable_pins.h).
// Put together:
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
// inverted there.

#include "ftdi/cable_pins.h"

#include <cstdint>

enum class TSerialLine { Dtr, Rts, Cts, Break };

struct TCableSignal {
  TSerialLine Line;
  bool OnIsHigh;  // the line on (for break: the condition set) puts the signal high
};

namespace Cable {
inline constexpr TCableSignal Mosi{TSerialLine::Dtr, false};
inline constexpr TCableSignal Sck{TSerialLine::Rts, false};
inline constexpr TCableSignal Miso{TSerialLine::Cts, false};  // an undriven MISO reads 1
inline constexpr TCableSignal Reset{TSerialLine::Break, true};

// Whether the signal's line is on for the level.
constexpr bool LineOn(const TCableSignal& signal, bool level) { return signal.OnIsHigh == level; }
// The signal's level for its line's state.
constexpr bool Level(const TCableSignal& signal, bool lineOn) { return signal.OnIsHigh == lineOn; }

// The FT232R pin of each line in bit-bang mode; break is TXD held low.
constexpr std::uint8_t PinOf(TSerialLine line) {
  switch (line) {
    case TSerialLine::Dtr: return CablePins::Dtr;
    case TSerialLine::Rts: return CablePins::Rts;
    case TSerialLine::Cts: return CablePins::Cts;
    case TSerialLine::Break: return CablePins::Txd;
  }
  return 0;
}

// The signal's pin bit for the level: a line that is on is pin level 0.
constexpr std::uint8_t PinFor(const TCableSignal& signal, bool level) {
  return LineOn(signal, level) ? 0 : PinOf(signal.Line);
}

// The pin byte for the controller's signal levels.
constexpr std::uint8_t Pins(bool mosi, bool sck, bool reset) {
  return static_cast<std::uint8_t>(PinFor(Mosi, mosi) | PinFor(Sck, sck) | PinFor(Reset, reset));
}
inline constexpr std::uint8_t OutputPins =
    static_cast<std::uint8_t>(PinOf(Mosi.Line) | PinOf(Sck.Line) | PinOf(Reset.Line));

// MISO's level in a pin sample.
constexpr bool MisoLevel(std::uint8_t sampled) { return Level(Miso, (sampled & PinOf(Miso.Line)) == 0); }
}  // namespace Cable
