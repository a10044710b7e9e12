#pragma once
// An FTDI adapter opened for the bit-bang link: it sends pin programs, one
// USB transfer each, and remembers where the pins were left.

#include "engine/links/pin_program.h"

#include <cstdint>
#include <string>
#include <vector>

class TBitBangAdapter;
class TClock;

class TBitBangWire {
public:
  // `lag`: see TPinProgram. `clock` times the transfers.
  TBitBangWire(TBitBangAdapter& adapter, const TClock& clock, std::size_t lag = 1);

  // Synchronous bit-bang on the cable's outputs, starting at level 0, at one
  // pin state per bit delay. 0 or the adapter's error number.
  int Start();
  // A program that continues from the pins as they are now.
  TPinProgram Program() const { return TPinProgram(Pins_, Lag_); }
  // Puts the program out in one transfer and returns its samples in
  // `samples`. 0 or the adapter's error number.
  int Run(const TPinProgram& program, std::vector<std::uint8_t>& samples);

  TBitBangAdapter& Adapter() { return Adapter_; }
  // How long the last transfer took beyond its pin states: the USB round
  // trip, in pin states, during which the pins held still.
  std::size_t LastGapStates() const { return LastGapStates_; }

private:
  TBitBangAdapter& Adapter_;
  const TClock& Clock_;
  std::size_t Lag_;
  std::size_t LastGapStates_ = 0;
  std::uint8_t Pins_;
};
