#include "engine/links/bitbang_wire.h"

#include "ftdi/bitbang_adapter.h"
#include "ftdi/cable_pins.h"
#include "timing/timing.h"

TBitBangWire::TBitBangWire(TBitBangAdapter& adapter, const TClock& clock, std::size_t lag)
    : Adapter_(adapter), Clock_(clock), Lag_(lag), Pins_(CablePins::Drive(true, true, true)) {}

int TBitBangWire::Start() {
  Pins_ = CablePins::Drive(true, true, true);
  if (const int error = Adapter_.SetSyncBitBang(CablePins::Outputs, Pins_); error != 0) return error;
  return Adapter_.SetPinRate(TPinProgram::PinRate());
}

int TBitBangWire::Run(const TPinProgram& program, std::vector<std::uint8_t>& samples) {
  samples.assign(program.Size(), 0);
  if (program.Size() == 0) return 0;
  const std::int64_t started = Clock_.NowMicros();
  const int error = Adapter_.Exchange(program.Out().data(), program.Size(), samples.data());
  const std::int64_t took = Clock_.NowMicros() - started;
  const auto pinMicros = static_cast<std::int64_t>(program.Size()) * TTiming::BitDelayMicros;
  LastGapStates_ = took > pinMicros ? static_cast<std::size_t>((took - pinMicros) / TTiming::BitDelayMicros) : 0;
  if (error == 0) Pins_ = program.Last();
  return error;
}
