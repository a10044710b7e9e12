#pragma once
// Keeping the controller's EEPROM across an update (TBupdate::KeepEeprom):
// read whole and saved to a file before the chip erase, written back and
// verified once the flash is programmed. The file is written before
// anything is erased, so whatever happens after (a failed write-back, a
// stop, a pulled cable) the saved EEPROM is never lost. And the lock bits
// set after a successful update (TBupdate::LockAfterUpdate).

#include "engine/outcome.h"

#include <cstdint>
#include <string>
#include <vector>

class TBupdate;
class TLink;
struct TCpuType;

// The file the saved EEPROM goes to: EepromSaveName, or the program file's
// name with ".eeprom.hex" added.
std::string EepromSaveFile(const TBupdate& engine);

// Whether a controller that answers as locked must be left alone: its
// EEPROM is to be kept and cannot be read, and the user did not accept
// losing it.
bool MustNotEraseLocked(const TBupdate& engine);

struct TSavedEeprom {
  std::vector<std::uint8_t> Bytes;
  std::string File;
};

// Reads the whole EEPROM and writes it to its file, then logs "EEPROM saved:
// N bytes". EepromNotSaved when the file could not be written.
TOutcome SaveEeprom(TBupdate& engine, TLink& link, const TCpuType& cpu, TSavedEeprom& saved);

// Writes the saved EEPROM back into the erased controller, each byte
// verified, then logs "EEPROM restored".
TOutcome RestoreEeprom(TBupdate& engine, TLink& link, const TSavedEeprom& saved);

// Programs both lock bits, then enters programming mode afresh to see the
// part answer as locked.
TOutcome LockController(TBupdate& engine, TLink& link);
