#pragma once
// The one way the procedures reach the controller. Each link is a way of
// clocking the programming instructions over the cable; an update picks one
// before it starts and keeps it to the end. The default link makes exactly
// the line calls the tool has always made; the others are faster on slow
// ports and must leave the controller in the same state.

#include <array>
#include <cstdint>

class TBupdate;

using TInstruction = std::array<std::uint8_t, 4>;

// One byte of a memory written and confirmed: the write instruction with
// its value in the last byte, the read instruction whose last byte answers,
// what the cell reads while the part is still writing, and the fixed wait
// that covers the write where the link does not poll.
struct TByteWrite {
  TInstruction Write{};
  TInstruction Read{};
  std::uint8_t PollValue = 0xFF;
  int WriteTimeMs = 0;

  std::uint8_t Value() const { return Write[3]; }
};

enum class TLinkKind { Default, Fast };

class TLink {
public:
  virtual ~TLink() = default;

  // Level 0: DTR cleared, RTS cleared, break set. Level 1: DTR set, RTS set,
  // break cleared. Each is followed by a 100 ms sleep.
  virtual void TargetLineLevel(bool level) = 0;
  // Sends the four bytes; returns the four received, the first in bits 31..24.
  virtual std::uint32_t Exchange(const TInstruction& bytes) = 0;
  // Writes the byte and reads it back; true when it reads back as written.
  virtual bool WriteByte(const TByteWrite& write) = 0;
  // After a write that failed, before the error box: the lines as the
  // default link leaves them.
  virtual void AfterWriteFailure() {}
};
