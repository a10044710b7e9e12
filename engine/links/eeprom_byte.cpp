#include "engine/links/eeprom_byte.h"

#include "engine/bupdate.h"
#include "engine/links/fast_spi_link.h"
#include "engine/links/spi_link.h"
#include "engine/procedures/eeprom_timing.h"
#include "timing/timing.h"

#include <array>

namespace {
constexpr std::uint8_t WriteEepromOp = 0xC0;
constexpr std::uint8_t ReadEepromOp = 0xA0;
// A byte that still does not read back this long after its write never will.
constexpr std::int64_t PollTimeoutMicros = 4 * EepromWriteWaitMs * 1000;

using TInstruction = std::array<std::uint8_t, 4>;

TInstruction Instruction(std::uint8_t op, std::uint16_t address, std::uint8_t data) {
  return {op, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), data};
}

std::uint8_t Send(TBupdate& engine, const TInstruction& bytes) {
  std::uint8_t last = 0;
  for (std::uint8_t b : bytes) last = ByteExchange(engine, b);
  return last;
}

bool DefaultWrite(TBupdate& engine, std::uint16_t address, std::uint8_t value) {
  Send(engine, Instruction(WriteEepromOp, address, value));
  engine.Timing.SleepMs(EepromWriteWaitMs);
  return Send(engine, Instruction(ReadEepromOp, address, 0x00)) == value;
}

// Only a read that began after the timeout can fail the byte.
bool PollUntilWritten(TBupdate& engine, const TInstruction& read, std::uint8_t value) {
  const std::int64_t deadline = engine.Timing.NowMicros() + PollTimeoutMicros;
  for (;;) {
    const bool late = engine.Timing.NowMicros() >= deadline;
    if (FastQuery(engine, read) == value) return true;
    if (late) return false;
  }
}

bool FastWrite(TBupdate& engine, std::uint16_t address, std::uint8_t value) {
  const TInstruction read = Instruction(ReadEepromOp, address, 0x00);
  FastSend(engine, Instruction(WriteEepromOp, address, value));
  bool written = false;
  if (EepromPollable(value)) {
    written = PollUntilWritten(engine, read, value);
  } else {
    engine.Timing.SleepMs(EepromWriteWaitMs);
    written = FastQuery(engine, read) == value;
  }
  // The EEPROM's reads go over the default link, which starts from its own
  // line state.
  ParkLines(engine);
  return written;
}
}  // namespace

bool WriteEepromByte(TBupdate& engine, std::uint16_t address, std::uint8_t value) {
  return engine.FastLink ? FastWrite(engine, address, value) : DefaultWrite(engine, address, value);
}
