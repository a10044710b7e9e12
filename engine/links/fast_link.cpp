#include "engine/links/fast_link.h"

#include "engine/bupdate.h"
#include "engine/links/fast_spi_link.h"
#include "engine/procedures/instructions.h"
#include "engine/window_services.h"
#include "timing/timing.h"

namespace {
constexpr std::uint8_t ErasedByte = 0xFF;

// The parts finish a byte in about 4 ms at 5 V and take longer at a lower
// supply voltage. A byte that still does not read back 20 ms after its write
// never will: a stuck bit, or a part that does not finish. The timeout costs
// time only on that failure, so it is generous.
constexpr std::int64_t PollTimeoutMicros = 20'000;
// A byte that equals the part's polling value reads back the same while the
// part is still busy, so polling cannot tell; it gets the wait that the
// default link gives every byte.
constexpr int FullWriteTimeMs = 5;

// Reads the byte until it reads back as written: that read is also its
// verification. Only a read that began after the timeout can fail the byte,
// so even a port so slow that one read outlasts the timeout gets a read
// taken after the part must have finished.
bool PollUntilWritten(TBupdate& engine, const TFastInstruction& read, std::uint8_t value) {
  const std::int64_t deadline = engine.Timing.NowMicros() + PollTimeoutMicros;
  for (;;) {
    const bool late = engine.Timing.NowMicros() >= deadline;
    if (FastQuery(engine, read) == value) return true;
    if (late) return false;
  }
}

bool WriteAndCheckByte(TBupdate& engine, std::uint8_t writeOp, std::uint8_t readOp, std::uint16_t w,
                       std::uint8_t value, std::uint8_t pollValue) {
  const auto hi = static_cast<std::uint8_t>(w >> 8);
  const auto lo = static_cast<std::uint8_t>(w & 0xFF);
  const TFastInstruction read{readOp, hi, lo, 0x00};
  // Right after the chip erase the cell already holds 0xFF: writing it would
  // change nothing, reading it back still proves the erase.
  if (value == ErasedByte) return FastQuery(engine, read) == value;
  FastSend(engine, {writeOp, hi, lo, value});
  if (value != pollValue) return PollUntilWritten(engine, read, value);
  engine.Timing.SleepMs(FullWriteTimeMs);
  return FastQuery(engine, read) == value;
}

}  // namespace

bool FastWriteAndVerify(TBupdate& engine) {
  const std::uint8_t pollValue = engine.CpuTypes.at(static_cast<std::size_t>(engine.CpuIndex)).PollValue;
  const bool written = WriteEveryWord(engine, [&](std::uint8_t writeOp, std::uint8_t readOp, std::uint16_t w, std::uint8_t value) {
    return WriteAndCheckByte(engine, writeOp, readOp, w, value, pollValue);
  });
  if (written) return true;
  // The error box comes up with the lines as the default link leaves them.
  // After a success the lines go to level 0 at once: parking them there
  // would only add a clock pulse.
  ParkLines(engine);
  return false;
}
