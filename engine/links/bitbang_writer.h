#pragma once
// Writing and verifying program bytes over an FTDI adapter in bit-bang mode,
// many bytes per USB transfer. The waits go inside the transfer as pin
// states: after each write the same cell is read again and again (data
// polling) for as long as the part took for the bytes before; the samples
// tell afterwards which read first showed the written value, and the next
// transfer plans as many reads as the slowest byte of this one needed, so
// the polling follows the part down as well as up. A byte that
// was not seen in its reads is written again in a transfer of its own with
// reads until 20 ms after its write, which also tells how long the part
// takes now; the bytes planned after it are sent again (a write the part
// refused while busy is simply repeated; writing a value twice changes
// nothing). Bytes of 0xFF, which the chip erase has already set, are only
// read back; a byte equal to the part's polling value, which polling cannot
// tell from a busy cell, waits the longest write time the data sheets allow
// before its read (engine/protocol/write_policy.h).

#include "engine/links/link.h"

#include <cstdint>
#include <vector>

class TBitBangWire;

enum class TPinWriteResult { Written, Mismatch, AdapterFailed };

struct TPinWriteOutcome {
  TPinWriteResult Result = TPinWriteResult::Written;
  int AdapterError = 0;      // for AdapterFailed
  std::size_t FailedAt = 0;  // index into the bytes, for Mismatch
};

// Bytes per USB transfer. The data-polling reads planned after each write at
// first are enough for a part at 5 V (4 ms).
inline constexpr std::size_t BytesPerTransfer = 16;

// `starting` runs for each byte as it is planned into a transfer, before
// the transfer goes out.
TPinWriteOutcome WriteOverPins(TBitBangWire& wire, const std::vector<TByteWrite>& bytes, const TByteStarting& starting);

// How many back-to-back polling reads after a write it takes until one reads
// the cell at least `micros` after the write took effect, with pin states of
// `stateMicros`.
std::size_t PollsCovering(std::int64_t micros, double stateMicros);
