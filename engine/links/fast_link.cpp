#include "engine/links/fast_link.h"

#include "engine/bupdate.h"
#include "engine/links/fast_spi_link.h"
#include "timing/timing.h"

#include <algorithm>

namespace {
// The second attempt is the rewrite of a refused byte (write_policy.h).
constexpr int Attempts = 2;
constexpr std::int64_t MicrosPerMs = 1'000;
}  // namespace

// Reads the byte until it reads back as written: that read is also its
// verification. Only a read that began after the timeout can fail the byte,
// so even a port so slow that one read outlasts the timeout gets a read
// taken after the part must have finished.
bool TFastLink::PollUntilWritten(const TByteWrite& write, std::int64_t sendMicros, std::int64_t timeoutMicros) {
  const std::int64_t written = Timing_.NowMicros();
  // Polling before the part can be done only keeps a processor busy and the
  // port calls going, so the link sleeps through seven eighths of the last
  // byte's time. Sleeping less than the last time lets the estimate come
  // down again when the part is faster; polling after the sleep keeps it up
  // with a slower one. A read takes about as long as the write took to send
  // and its answer comes at its end. Whole milliseconds only: a sleep that
  // overshoots costs more than a poll.
  if (const std::int64_t quiet = LastWriteMicros_ * 7 / 8 - sendMicros; quiet >= MicrosPerMs)
    Timing_.SleepMs(static_cast<int>(quiet / MicrosPerMs));
  const std::int64_t deadline = written + timeoutMicros;
  for (;;) {
    const bool late = Timing_.NowMicros() >= deadline;
    if (FastQuery(Port_, Timing_, write.Read, Cts_) == write.Value()) {
      LastWriteMicros_ = std::min(Timing_.NowMicros() - written, PollTimeoutMicros);
      return true;
    }
    if (late) return false;
  }
}

// A byte that equals one of the part's polling values reads back the same
// while the part is still busy, so polling cannot tell: it is waited out
// before its read.
bool TFastLink::WriteUnpollable(const TByteWrite& write) {
  const int waitMs = UnpolledWaitMs(write);
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    FastSend(Port_, Timing_, write.Write, Cts_);
    Timing_.SleepMs(waitMs);
    if (FastQuery(Port_, Timing_, write.Read, Cts_) == write.Value()) return true;
  }
  return false;
}

// As WriteByte goes: an erased byte only read; a byte polling cannot tell
// waited out; any other polled, its answer coming on average half a read
// after the part is done.
std::int64_t TFastLink::ByteWriteMicros(const TByteWrite& write) const {
  const std::int64_t query = FastQueryMicros(Cts_);
  const std::int64_t send = FastSendMicros(Cts_);
  switch (KindOf(write)) {
    case TByteWriteKind::ReadOnly: return query;
    case TByteWriteKind::FixedWait: return send + std::int64_t{UnpolledWaitMs(write)} * MicrosPerMs + query;
    case TByteWriteKind::Polled: break;
  }
  return send + std::max(TypicalWriteMicros + query / 2, query);
}

bool TFastLink::WriteOneByte(const TByteWrite& write) {
  switch (KindOf(write)) {
    case TByteWriteKind::ReadOnly: return FastQuery(Port_, Timing_, write.Read, Cts_) == ErasedByte;
    case TByteWriteKind::FixedWait: return WriteUnpollable(write);
    case TByteWriteKind::Polled: break;
  }
  // The second attempt polls until the full timeout.
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    const std::int64_t began = Timing_.NowMicros();
    FastSend(Port_, Timing_, write.Write, Cts_);
    const std::int64_t timeout = attempt + 1 < Attempts ? RewriteAfterMicros : PollTimeoutMicros;
    if (PollUntilWritten(write, Timing_.NowMicros() - began, timeout)) return true;
  }
  return false;
}

// A page goes out with the fewer line calls of the byte writes; the part
// cannot be polled any faster than the data sheet's page time, which is
// short next to the page's instructions, so it is waited out.
std::vector<std::uint8_t> TFastLink::WritePage(const TPageWrite& page) {
  for (const TInstruction& load : page.Loads) FastSend(Port_, Timing_, load, Cts_);
  if (!page.Loads.empty()) {
    FastSend(Port_, Timing_, page.Write, Cts_);
    Timing_.SleepMs(page.WaitMs);
  }
  std::vector<std::uint8_t> read;
  read.reserve(page.Reads.size());
  for (const TInstruction& instruction : page.Reads) read.push_back(FastQuery(Port_, Timing_, instruction, Cts_));
  return read;
}

// The error box comes up with the lines as the default link leaves them.
// After a success the lines go to level 0 at once: parking them there would
// only add a clock pulse.
void TFastLink::AfterWriteFailure() { ParkLines(Port_, Timing_, Cts_); }

void TFastLink::AfterWrites() { ParkLines(Port_, Timing_, Cts_); }
