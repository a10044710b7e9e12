#pragma once
// What an ATmega part's fuses come to, as the procedures tell their observer:
// the line that shows them, and the warning about the AT90S compatibility
// fuse with the fuse's name when it is not programmed.

#include <string>

struct TFuseReport {
  std::string Line;     // "Fuses: low E1, high D9; calibration A5 A3 A1 9F"
  std::string Warning;  // the whole sentence, or empty
  std::string FuseOff;  // "S8515C" when the compatibility fuse is not programmed, or empty
};
