#pragma once
// The EEPROM commands on their own: read it, program an image into it, or
// compare it with an image, on a controller that is identified and never
// erased. Each opens the port, identifies the controller and ends with the
// end steps, as the flash's read and verify do.

#include "engine/procedures/eeprom_read.h"
#include "engine/outcome.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TBupdate;
class TLink;
struct TUpdateOptions;

struct TEepromResult {
  TOutcome Outcome;                 // Words: the bytes read, written or compared
  std::vector<std::uint8_t> Bytes;  // read: the whole EEPROM, read alike twice (steady_read.h)
  TEepromComparison Comparison;     // verify: what differs
};

// Each over `link`; errors of the serial port (EComPort) pass to the caller.
TEepromResult RunEepromRead(TBupdate& engine, TLink& link);
// An image file as the caller read it, once, before the port was opened:
// the bytes written or compared are the bytes it checked and hashed.
struct TEepromInput {
  std::string Name;       // for the messages
  std::string_view Text;  // the file's bytes; they outlive the command
};

// The image file's bytes, each read first and written where it differs,
// then the lock bits when the options ask for them. A controller whose
// lock bits refuse writes is told so (EepromWriteLocked) before anything is
// written.
TEepromResult RunEepromProgram(TBupdate& engine, TLink& link, const TEepromInput& input, const TUpdateOptions& options);
TEepromResult RunEepromVerify(TBupdate& engine, TLink& link, const TEepromInput& input, std::size_t keepFirst);
