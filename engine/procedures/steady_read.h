#pragma once
// What the tool writes to a file or keeps as the only copy is read twice
// and believed only when both reads agree: a port that shows a CTS change
// late now and then (a USB adapter's reported status) misreads a few bits
// of a whole memory without any other sign.

#include "engine/outcome.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TMemoryRead = std::function<std::vector<std::uint8_t>()>;

// Runs `read` twice into `bytes`; ReadUnsteady naming `memory` ("flash",
// "EEPROM") with the bytes that differ and the first of them when the reads
// do not agree, and `bytes` then empty.
TOutcome ReadTwice(const TMemoryRead& read, const std::string& memory, std::vector<std::uint8_t>& bytes);
