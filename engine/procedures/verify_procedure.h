#pragma once
// Comparing a controller's flash with the program file, without erasing or
// writing: identified as info does, the file loaded and checked against the
// flash size as the update does, every word read back, then the end steps.

#include "engine/files/program_file.h"
#include "engine/procedures/flash_read.h"
#include "engine/outcome.h"

#include <cstddef>

class TBupdate;
class TLink;

struct TVerifyResult {
  TOutcome Outcome;             // Differs when words differ; Words: the words compared
  TFlashComparison Comparison;  // with the first `keepFirst` differing words
};

// Over `link`, with the program handed in; errors of the serial port
// (EComPort) pass to the caller.
TVerifyResult RunVerify(TBupdate& engine, TLink& link, const TProgramSource& program, std::size_t keepFirst);
