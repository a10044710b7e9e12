#pragma once
// Keeping the controller's EEPROM across an update (TUpdateOptions::
// KeepEeprom): read whole and saved to a file of its own before the chip
// erase, written back and verified once the flash is programmed (or failed
// to be), and the copy removed only then. The file is written before
// anything is erased, so whatever happens after (a failed write-back, a
// stop, a pulled cable) the saved EEPROM is never lost.

#include "engine/outcome.h"

#include <cstdint>
#include <string>
#include <vector>

class TBupdate;
class TLink;
struct TCpuType;
struct TUpdateOptions;

// Whether a controller that answers as locked must be left alone: its
// EEPROM is to be kept and cannot be read, and the user did not accept
// losing it.
bool MustNotEraseLocked(const TUpdateOptions& options);

struct TSavedEeprom {
  std::vector<std::uint8_t> Bytes;
  std::string File;
  std::string Entry;  // the copy's entry in the list of waiting copies
};

// Reads the whole EEPROM twice (ReadUnsteady, nothing erased, when the
// reads disagree: steady_read.h) and writes it to a new copy, then logs
// "EEPROM saved: N bytes"; `kept` names the copy. EepromNotSaved when the file
// could not be written or listed. The copies of earlier updates on this
// port that are still waiting, whatever their program file, are held
// against what was read first (CheckWaitingCopies): when one is in the way,
// nothing is saved and nothing may be erased.
TOutcome SaveEeprom(TBupdate& engine, TLink& link, const TCpuType& cpu, const TUpdateOptions& options,
                    TSavedEeprom& saved, TEepromKept& kept);

// Writes the saved EEPROM back into the erased controller, each byte
// verified, logs "EEPROM restored" and removes the copy, which is no longer
// needed; `kept` says Restored then.
TOutcome RestoreEeprom(TBupdate& engine, TLink& link, const TSavedEeprom& saved, TEepromKept& kept);

// Tells the observer a line of the EEPROM's keeping (TRunObserver::EepromState).
void TellEeprom(TBupdate& engine, const std::string& line);
