#pragma once
// Reading a controller's whole flash, without erasing or writing: identified
// as info does, every word read twice (steady_read.h), then the end steps.

#include "engine/outcome.h"

#include <cstdint>
#include <vector>

class TBupdate;
class TLink;

struct TReadResult {
  TOutcome Outcome;                 // Words: the controller's flash words
  std::vector<std::uint8_t> Flash;  // low byte first, when Ok
};

// Over `link`; errors of the serial port (EComPort) pass to the caller.
TReadResult RunRead(TBupdate& engine, TLink& link);
