#pragma once
// The EEPROM commands on their own: read it, program an image into it, or
// compare it with an image, on a controller that is identified and never
// erased. Each opens the port, identifies the controller and ends with the
// end steps, as the flash's read and verify do.

#include "engine/procedures/eeprom_read.h"
#include "engine/outcome.h"

#include <cstdint>
#include <string>
#include <vector>

class TBupdate;
class TLink;

struct TEepromResult {
  TOutcome Outcome;                  // Words: the bytes read, written or compared
  std::vector<std::uint8_t> Bytes;   // read: the whole EEPROM
  TEepromComparison Comparison;      // verify: what differs
};

// Each over `link`; errors of the serial port (EComPort) pass to the caller.
TEepromResult RunEepromRead(TBupdate& engine, TLink& link);
// The image file's bytes, each read first and written where it differs,
// then the lock bits when `lock`.
TEepromResult RunEepromProgram(TBupdate& engine, TLink& link, const std::string& utf8File, bool lock);
TEepromResult RunEepromVerify(TBupdate& engine, TLink& link, const std::string& utf8File, std::size_t keepFirst);
