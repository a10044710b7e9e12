#pragma once
// Writing and verifying program bytes over an FTDI adapter in bit-bang mode,
// many bytes per USB transfer. The waits go inside the transfer as pin
// states: after each write the same cell is read again and again (data
// polling) for as long as the part normally takes; the samples tell
// afterwards which read first showed the written value. A byte that took
// longer gets more reads in a transfer of its own, until 20 ms after its
// write, and the bytes planned after it are sent again (a write the part
// refused while busy is simply repeated; writing a value twice changes
// nothing). Bytes of 0xFF, which the chip erase has already set, are only
// read back; a byte equal to the part's polling value, which polling cannot
// tell from a busy cell, waits its fixed write time before its read.

#include "engine/links/link.h"

#include <cstdint>
#include <vector>

class TBitBangWire;

enum class TPinWriteResult { Written, Mismatch, AdapterFailed };

struct TPinWriteOutcome {
  TPinWriteResult Result = TPinWriteResult::Written;
  int AdapterError = 0;     // for AdapterFailed
  std::size_t FailedAt = 0; // index into the bytes, for Mismatch
};

// Bytes per USB transfer, and the data-polling reads planned after each
// write at first: enough for the parts' 4 ms write time. A part that needs
// more raises the number for the bytes that follow.
inline constexpr std::size_t BytesPerTransfer = 16;

// `starting` runs for each byte as it is planned into a transfer, before
// the transfer goes out.
TPinWriteOutcome WriteOverPins(TBitBangWire& wire, const std::vector<TByteWrite>& bytes, const TByteStarting& starting);

// How many back-to-back polling reads after a write it takes until one reads
// the cell at least `micros` after the write took effect.
std::size_t PollsCovering(std::int64_t micros);
