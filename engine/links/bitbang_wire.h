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
  // Start's number when the pins run faster than the link's waits were made
  // for; Refusal() says so in words.
  static constexpr int PinRateTooFast = -1000;

  // `lag`: see TPinProgram. `clock` times the transfers.
  TBitBangWire(TBitBangAdapter& adapter, const TClock& clock, std::size_t lag = 1);

  // Synchronous bit-bang on the cable's outputs, starting at level 0, at one
  // pin state per bit delay, and the pin rate measured (StateMicros). 0, the
  // adapter's error number, or PinRateTooFast.
  int Start();
  // A program that continues from the pins as they are now.
  TPinProgram Program() const { return TPinProgram(Pins_, Lag_); }
  // Puts the program out in one transfer and returns its samples in
  // `samples`. 0 or the adapter's error number.
  int Run(const TPinProgram& program, std::vector<std::uint8_t>& samples);

  TBitBangAdapter& Adapter() { return Adapter_; }
  // How long a pin state lasts on this adapter, as measured by Start: the
  // bit delay, or longer on a chip that runs slower than asked. Every wait
  // that goes out as pin states is counted in these.
  double StateMicros() const { return StateMicros_; }
  // States that last at least `micros`.
  std::size_t StatesFor(std::int64_t micros) const;
  // How long the last transfer took beyond its pin states: the USB round
  // trip, in pin states, during which the pins held still.
  std::size_t LastGapStates() const { return LastGapStates_; }
  // Why Start refused, in words; empty otherwise.
  const std::string& Refusal() const { return Refusal_; }

private:
  int MeasurePinRate();
  int MeasureStateMicros(double& measured);
  int LeastTimeFor(std::size_t states, std::int64_t& least);
  int HoldFor(std::size_t states, std::int64_t& took);

  TBitBangAdapter& Adapter_;
  const TClock& Clock_;
  std::size_t Lag_;
  std::size_t LastGapStates_ = 0;
  std::uint8_t Pins_;
  double StateMicros_;
  std::string Refusal_;
};
