#pragma once
// How every link writes a byte of the flash or the EEPROM and confirms it:
// which bytes need no write, which cannot be polled and wait the data
// sheets' time, and how long polling goes on. The default link waits every
// byte's fixed time instead and polls nothing.

#include "engine/protocol/instruction_table.h"
#include "engine/protocol/write_timing.h"

#include <algorithm>
#include <cstdint>

// What every cell of the flash and the EEPROM holds after the chip erase.
inline constexpr std::uint8_t ErasedByte = 0xFF;

// One byte of a memory written and confirmed: the write instruction with
// its value in the last byte, the read instruction whose last byte answers,
// what the cell reads while the part is still writing, and the fixed wait
// that covers the write where the link does not poll. An EEPROM byte is
// erased before it is written and reads as another value meanwhile; and
// written in place, its cell need not hold 0xFF before.
struct TByteWrite {
  TInstruction Write{};
  TInstruction Read{};
  std::uint8_t PollValue = 0xFF;
  int WriteTimeMs = 0;
  std::uint8_t AutoErasePollValue = 0xFF;  // an EEPROM byte's first polling value; the flash has one
  bool CellErased = true;                  // the cell holds 0xFF: right after the chip erase

  std::uint8_t Value() const { return Write[3]; }
};

// A byte that does not read back 20 ms after its write never will: a stuck
// bit, or a part that does not finish. The timeout costs time only on that
// failure, so it is generous.
inline constexpr std::int64_t PollTimeoutMicros = 20'000;
// A write that a part refused because it was still busy with the byte before
// (one whose value polling could not tell from busy, on a part slower than
// the data sheets allow) shows as a byte that never reads back. Past the
// longest write time and some, the byte is written once more: writing a
// value twice changes nothing.
inline constexpr std::int64_t RewriteAfterMicros = LongestWriteMicros + LongestWriteMicros / 3;

enum class TByteWriteKind {
  ReadOnly,   // the erased cell holds the value already: writing it would change nothing, reading it proves the erase
  FixedWait,  // the value reads the same as a cell still being written (the flash's polling value, either of the
              // EEPROM's two): written, and read once the longest write time is over
  Polled,     // written, and read until it shows the value
};

constexpr TByteWriteKind KindOf(const TByteWrite& write) {
  if (write.CellErased && write.Value() == ErasedByte) return TByteWriteKind::ReadOnly;
  if (write.Value() == write.PollValue || write.Value() == write.AutoErasePollValue) return TByteWriteKind::FixedWait;
  return TByteWriteKind::Polled;
}

// A byte that polling cannot tell waits the longest write time the data
// sheets allow, never less than its own fixed wait.
constexpr int UnpolledWaitMs(const TByteWrite& write) { return std::max(write.WriteTimeMs, LongestWriteMs); }

// A flash page that does not read back after the data sheet's page time is
// loaded and written once more with twice the wait: a part slower than the
// data sheet (a low supply) may have lost the loads while it was still
// busy. Writing the same data twice changes nothing.
inline constexpr int PageWriteAttempts = 2;
