#pragma once
// The fuses and the oscillator calibration bytes of the ATmega parts: read
// and shown, never written by this tool (a wrong clock fuse leaves a part
// that no longer answers on this cable).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class TLink;
struct TCpuType;

struct TFuses {
  std::uint8_t Low = 0xFF;   // a 0 bit is programmed
  std::uint8_t High = 0xFF;
  std::array<std::uint8_t, 4> Calibration{};  // for the internal oscillator at 1, 2, 4 and 8 MHz
};

// Read from a part in programming mode; nullopt for a part without fuses.
std::optional<TFuses> ReadFuses(TLink& link, const TCpuType& cpu);

// "Fuses: low E1, high D9; calibration A5 A3 A1 9F"
std::string FusesLine(const TFuses& fuses);

// The warning for an ATmega8515/8535 whose AT90S compatibility fuse is not
// programmed: the part then runs as an ATmega, which firmware written for
// the AT90S part may not expect. Empty when there is nothing to say.
std::string CompatibilityWarning(const TCpuType& cpu, const TFuses& fuses);
