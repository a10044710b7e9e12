#include "engine/links/pin_program.h"

#include "engine/protocol/cable.h"
#include "timing/timing.h"

int TPinProgram::PinRate() { return static_cast<int>(1'000'000 / TTiming::BitDelayMicros); }

TPinProgram::TPinProgram(std::uint8_t current, std::size_t lag) : Current_(current), Lag_(lag) {}

void TPinProgram::Put(std::uint8_t pins) {
  Out_.push_back(pins);
  Current_ = pins;
}

void TPinProgram::Level(bool level) {
  if (!level) {
    Put(Cable::Pins(true, true, true));
    return;
  }
  Put(Cable::Pins(false, false, true));
  Put(Cable::Pins(false, false, false));
}

std::size_t TPinProgram::Instruction(const TInstruction& bytes) {
  const std::size_t first = Out_.size();
  for (const std::uint8_t byte : bytes) {
    for (unsigned mask = 0x80; mask != 0; mask >>= 1) {
      const bool one = (byte & mask) != 0;
      Put(Cable::Pins(one, false, false));
      Put(Cable::Pins(one, true, false));
    }
  }
  return first;
}

void TPinProgram::Hold(std::size_t states) { Out_.insert(Out_.end(), states, Current_); }

void TPinProgram::Park() { Put(Cable::Pins(false, false, false)); }

// Bit k of a byte is on MISO once its falling edge (state 2k) is out; the
// sample `Lag_` states later shows it.
std::uint8_t TPinProgram::Received(const std::vector<std::uint8_t>& samples, std::size_t first,
                                   std::size_t index) const {
  std::uint8_t value = 0;
  for (std::size_t bit = 0; bit < 8; ++bit) {
    const std::size_t at = first + index * 16 + 2 * bit + Lag_;
    const bool one = at < samples.size() && Cable::MisoLevel(samples[at]);
    value = static_cast<std::uint8_t>((value << 1) | (one ? 1 : 0));
  }
  return value;
}
