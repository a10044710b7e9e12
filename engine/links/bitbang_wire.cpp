#include "engine/links/bitbang_wire.h"

#include "ftdi/bitbang_adapter.h"
#include "engine/protocol/cable.h"
#include "timing/timing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {
// The pin rate is asked of the chip as a baud rate and a multiple of it
// (AN232R-01: 16 times the baud in bit-bang mode); a chip or a library that
// takes another multiple runs every wait and clock edge off by that factor.
// So the rate is measured: two transfers of held pins, a short and a long
// one, both pay the same USB round trip, and the difference of their times
// over the difference of their states is one state's time. At the asked
// 200,000 states a second the difference is 25 ms, long against the round
// trip's jitter of a millisecond or so.
constexpr std::size_t ShortRunStates = 1'000;
constexpr std::size_t LongRunStates = 6'000;
// A busy machine (or a busy USB bus) only ever adds time to a transfer, and
// one late short transfer makes the chip look fast, one late long one slow.
// So each length is timed several times and the least time taken: a delay
// would have to hit every one of them to count.
constexpr int TimingsPerLength = 3;
// A chip that looks too fast is measured once more: it is refused only when
// the measurements agree.
constexpr int MeasurementsBeforeRefusal = 2;
// What the measurement's jitter may make of a chip that runs exactly as
// asked. A chip faster than that would cut the clock half-periods and the
// write waits short: refused.
constexpr double FastestAccepted = 0.9;
// A chip slower than asked only makes the waits longer than they need be;
// counted in its measured states from this much slower on.
constexpr double SlowestAsAsked = 1.1;
}  // namespace

TBitBangWire::TBitBangWire(TBitBangAdapter& adapter, const TClock& clock, std::size_t lag)
    : Adapter_(adapter),
      Clock_(clock),
      Lag_(lag),
      Pins_(Cable::Pins(true, true, true)),
      StateMicros_(static_cast<double>(TTiming::BitDelayMicros)) {}

int TBitBangWire::Start() {
  Pins_ = Cable::Pins(true, true, true);
  Refusal_.clear();
  if (const int error = Adapter_.SetSyncBitBang(Cable::OutputPins, Pins_); error != 0) return error;
  if (const int error = Adapter_.SetPinRate(TPinProgram::PinRate()); error != 0) return error;
  return MeasurePinRate();
}

int TBitBangWire::HoldFor(std::size_t states, std::int64_t& took) {
  TPinProgram program = Program();
  program.Hold(states);
  std::vector<std::uint8_t> samples;
  const std::int64_t started = Clock_.NowMicros();
  const int error = Run(program, samples);
  took = Clock_.NowMicros() - started;
  return error;
}

int TBitBangWire::LeastTimeFor(std::size_t states, std::int64_t& least) {
  least = std::numeric_limits<std::int64_t>::max();
  for (int i = 0; i < TimingsPerLength; ++i) {
    std::int64_t took = 0;
    if (const int error = HoldFor(states, took); error != 0) return error;
    least = std::min(least, took);
  }
  return 0;
}

int TBitBangWire::MeasureStateMicros(double& measured) {
  std::int64_t shortTook = 0;
  std::int64_t longTook = 0;
  if (const int error = LeastTimeFor(ShortRunStates, shortTook); error != 0) return error;
  if (const int error = LeastTimeFor(LongRunStates, longTook); error != 0) return error;
  measured = static_cast<double>(longTook - shortTook) / static_cast<double>(LongRunStates - ShortRunStates);
  return 0;
}

int TBitBangWire::MeasurePinRate() {
  const double nominal = static_cast<double>(TTiming::BitDelayMicros);
  double measured = 0;
  for (int round = 0; round < MeasurementsBeforeRefusal; ++round) {
    if (const int error = MeasureStateMicros(measured); error != 0) return error;
    if (measured >= nominal * FastestAccepted) break;
  }
  if (measured < nominal * FastestAccepted) {
    std::ostringstream text;
    text << "the adapter puts out pin states every " << measured << " us where the link needs " << nominal
         << " us at least; it is not an FT232R as documented";
    Refusal_ = text.str();
    return PinRateTooFast;
  }
  // Slower than asked: the waits are counted in the longer states. Within
  // the jitter, the asked rate: a wait then errs on the long side.
  StateMicros_ = measured > nominal * SlowestAsAsked ? measured : nominal;
  return 0;
}

std::size_t TBitBangWire::StatesFor(std::int64_t micros) const {
  return static_cast<std::size_t>(std::ceil(static_cast<double>(micros) / StateMicros_));
}

int TBitBangWire::Run(const TPinProgram& program, std::vector<std::uint8_t>& samples) {
  samples.assign(program.Size(), 0);
  if (program.Size() == 0) return 0;
  const std::int64_t started = Clock_.NowMicros();
  const int error = Adapter_.Exchange(program.Out().data(), program.Size(), samples.data());
  const std::int64_t took = Clock_.NowMicros() - started;
  const double pinMicros = static_cast<double>(program.Size()) * StateMicros_;
  const double gap = static_cast<double>(took) - pinMicros;
  LastGapStates_ = gap > 0 ? static_cast<std::size_t>(gap / StateMicros_) : 0;
  if (error == 0) Pins_ = program.Last();
  return error;
}
