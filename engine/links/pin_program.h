#pragma once
// Pin states for an FTDI adapter in synchronous bit-bang mode: one USB
// transfer's worth of the programming cable's signals, built up front and
// read back afterwards (engine/protocol/cable.h has the wiring).
//
// Every state lasts one period of the pin rate, which is the default link's
// bit delay: each SPI bit is two states, SCK falling together with the new
// data bit, then SCK rising. So SCK is high and low for a full bit delay
// each, and MOSI stands a full bit delay before the rising edge that samples
// it. The controller moves MISO on the falling edge; the sample that shows it
// is the one the chip takes before putting out the following state (the
// rising edge), since synchronous bit-bang reads the pins one step behind
// the bytes written.

#include "engine/links/link.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TPinProgram {
public:
  // Pin states a second: one state per bit delay.
  static int PinRate();
  // States an instruction takes, and the state (from its first) after which
  // the controller has loaded a read's answer (the last rising edge of its
  // third byte).
  static constexpr std::size_t InstructionStates = 4 * 8 * 2;
  static constexpr std::size_t AnswerLoadedAfter = 3 * 8 * 2;

  // `lag`: how many states behind the bytes written the samples come back;
  // 1 on every FTDI chip (a test gives 0 to show what ignoring it does).
  // `current`: the pins as the last transfer left them.
  TPinProgram(std::uint8_t current, std::size_t lag = 1);

  // Level 0 lets the controller run: RESET, SCK and MOSI high. Level 1 takes
  // SCK and MOSI low first and then RESET, the order that starts
  // programming mode (and the order of the default link's line calls).
  void Level(bool level);
  // The four bytes, most significant bit first; returns the index of the
  // instruction's first state, for Received.
  std::size_t Instruction(const TInstruction& bytes);
  // The pins stay as they are for `states` more states: a wait inside the
  // transfer.
  void Hold(std::size_t states);
  // SCK and MOSI low with RESET low: the lines as the default link's last
  // instruction leaves them.
  void Park();

  const std::vector<std::uint8_t>& Out() const { return Out_; }
  std::size_t Size() const { return Out_.size(); }
  std::uint8_t Last() const { return Current_; }

  // The byte received during byte `index` (0..3) of the instruction that
  // started at `first`, from the samples of this program's transfer.
  std::uint8_t Received(const std::vector<std::uint8_t>& samples, std::size_t first, std::size_t index) const;

private:
  void Put(std::uint8_t pins);

  std::vector<std::uint8_t> Out_;
  std::uint8_t Current_;
  std::size_t Lag_;
};
