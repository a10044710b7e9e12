#pragma once
// Telling which controller is on the port without changing it: one sync
// attempt, never an erase, then the end steps.

#include "engine/procedures/fuses.h"
#include "engine/procedures/lock_bits.h"
#include "engine/outcome.h"

#include <cstdint>
#include <optional>
#include <string>

class TBupdate;
class TLink;

struct TInfoResult {
  TOutcome Outcome;                // NoAnswer, Locked or UnknownController when not Ok
  std::uint32_t Signature = 0;     // as read, when the controller answered
  std::string Controller;          // the table's name, when known
  std::int32_t FlashWords = 0;     // the table's flash size, when known
  std::optional<TLockState> Lock;  // when the controller answered in step
  std::optional<TFuses> Fuses;     // an ATmega part's, when it is known
  std::string FuseWarning;         // about its compatibility fuse, or empty
  bool Answered() const { return Outcome.Kind != TOutcomeKind::NoAnswer; }
};

// Over `link`; errors of the serial port (EComPort) pass to the caller.
TInfoResult RunInfo(TBupdate& engine, TLink& link);
