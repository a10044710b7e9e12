#include "engine/links/fast_link.h"

#include "engine/links/fast_spi_link.h"
#include "timing/timing.h"

namespace {
constexpr std::uint8_t ErasedByte = 0xFF;

// The parts finish a byte in about 4 ms at 5 V and take longer at a lower
// supply voltage. A byte that still does not read back 20 ms after its write
// never will: a stuck bit, or a part that does not finish. The timeout costs
// time only on that failure, so it is generous.
constexpr std::int64_t PollTimeoutMicros = 20'000;
// No part finishes a byte much sooner than this. Polling before it only
// keeps a processor busy and the port calls going, so the link sleeps until
// the first poll's answer falls about here.
constexpr std::int64_t QuietWriteMicros = 3'500;
constexpr std::int64_t MicrosPerMs = 1'000;
}  // namespace

// Reads the byte until it reads back as written: that read is also its
// verification. Only a read that began after the timeout can fail the byte,
// so even a port so slow that one read outlasts the timeout gets a read
// taken after the part must have finished.
bool TFastLink::PollUntilWritten(const TByteWrite& write, std::int64_t sendMicros) {
  const std::int64_t written = Timing_.NowMicros();
  // A read takes about as long as the write took to send, and its answer
  // comes at its end. Whole milliseconds only: a sleep that overshoots costs
  // more than a poll.
  if (const std::int64_t quiet = QuietWriteMicros - sendMicros; quiet >= MicrosPerMs)
    Timing_.SleepMs(static_cast<int>(quiet / MicrosPerMs));
  const std::int64_t deadline = written + PollTimeoutMicros;
  for (;;) {
    const bool late = Timing_.NowMicros() >= deadline;
    if (FastQuery(Port_, Timing_, write.Read) == write.Value()) return true;
    if (late) return false;
  }
}

bool TFastLink::WriteByte(const TByteWrite& write) {
  // Right after the chip erase the cell already holds 0xFF: writing it would
  // change nothing, reading it back still proves the erase.
  if (write.CellErased && write.Value() == ErasedByte) return FastQuery(Port_, Timing_, write.Read) == ErasedByte;
  const std::int64_t began = Timing_.NowMicros();
  FastSend(Port_, Timing_, write.Write);
  const bool pollable = write.Value() != write.PollValue && write.Value() != write.AutoErasePollValue;
  if (pollable) return PollUntilWritten(write, Timing_.NowMicros() - began);
  // A byte that equals one of the part's polling values reads back the same
  // while the part is still busy, so polling cannot tell; it gets the fixed
  // wait.
  Timing_.SleepMs(write.WriteTimeMs);
  return FastQuery(Port_, Timing_, write.Read) == write.Value();
}

// The error box comes up with the lines as the default link leaves them.
// After a success the lines go to level 0 at once: parking them there would
// only add a clock pulse.
void TFastLink::AfterWriteFailure() { ParkLines(Port_); }

void TFastLink::AfterWrites() { ParkLines(Port_); }
