#pragma once
// Reading a controller's whole flash, without erasing or writing: identified
// as info does, every word read, then the end steps.

#include "engine/procedures/outcome.h"

#include <cstdint>
#include <vector>

class TBupdate;

struct TReadResult {
  TOutcome Outcome;                 // Words: the controller's flash words
  std::vector<std::uint8_t> Flash;  // low byte first, when Ok
};

// Over the link in use; errors of the serial port (EComPort) pass to the
// caller.
TReadResult RunRead(TBupdate& engine);
