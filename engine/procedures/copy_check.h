#pragma once
// Before the erase of an update that keeps the EEPROM: the copies that
// earlier updates on the same port saved and that were never confirmed,
// whatever their program file, held against what the controller holds. An
// erased (or half written back) EEPROM next to such a copy is most likely
// the retry of an update that stopped after its erase: saving these bytes
// and erasing would bury the only copy under a newer one. Whether this is
// that controller only the user can tell.

#include "engine/outcome.h"

#include <cstdint>
#include <string>
#include <vector>

class TBupdate;
struct TUpdateOptions;

// Ok when the update may erase. A copy the controller holds whole is
// confirmed and removed ("EEPROM copy confirmed and removed: FILE"), and a
// copy no longer there is taken off the list; neither stands for any other
// copy, and a copy of an erased EEPROM (every byte 0xFF) confirms nothing
// but itself. Otherwise the newest copy in the way is named:
// EepromCopyWaiting for one the controller holds erased or in part,
// EepromCopyUnreadable for one that cannot be read (it may hold anything);
// EepromCopiesUnlisted when a folder of copies cannot be listed.
TOutcome CheckWaitingCopies(TBupdate& engine, const std::vector<std::uint8_t>& held, const std::string& stem,
                            const TUpdateOptions& options);
