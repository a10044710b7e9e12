#pragma once
// Keeping the controller's EEPROM across an update: read whole and saved to
// a file before the chip erase, written back and verified once the flash is
// programmed. The file is written before anything is erased, so whatever
// happens after (a failed write-back, a stop, a pulled cable) the saved
// EEPROM is never lost.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TBupdate;
struct TCpuType;

// The file the saved EEPROM goes to: EepromSaveName, or the program file's
// name with ".eeprom.hex" added.
std::string EepromSaveFile(const TBupdate& engine);

struct TSavedEeprom {
  std::vector<std::uint8_t> Bytes;
  std::string File;
};

// Reads the whole EEPROM and writes it to its file, then logs "EEPROM saved:
// N bytes". nullopt when the file could not be written; `message` then says
// why (the update must not erase).
std::optional<TSavedEeprom> SaveEeprom(TBupdate& engine, const TCpuType& cpu, std::string& message);

// Writes the saved EEPROM back into the erased controller and verifies it,
// then logs "EEPROM restored". False with `message` naming the saved file
// when a byte does not read back.
bool RestoreEeprom(TBupdate& engine, const TSavedEeprom& saved, std::string& message);

// The message of an update that stops before the erase of a part whose
// EEPROM cannot be read.
std::string LockedEepromText();
