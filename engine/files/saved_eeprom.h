#pragma once
// The files that hold a controller's EEPROM while an update has erased it.
// Each update saves under a name no other run uses:
//   <stem>.<port>.<YYYYMMDDTHHMMSSZ>.eeprom.hex
// (the stem is the program file's name; "-2", "-3", ... after the time when
// a run of the same second on the same port took the name first), created
// exclusively so that no run ever writes over another's copy. A copy stays
// until it is confirmed: the controller on its port was read holding every
// one of its bytes, by the update that wrote it back or by a later update
// on the same port. Only then is it removed; a copy that is still there was
// never confirmed. Each copy is also listed where updates with any program
// file look (copy_index.h).

#include <string>
#include <vector>

// Writes `text` to a new copy for `stem` and `port` stamped with
// `startedUtc` (2026-12-13T12:34:56Z) and returns its name (UTF-8).
// std::system_error when the file cannot be made.
std::string SaveEepromCopy(const std::string& stem, const std::string& port, const std::string& startedUtc,
                           const std::string& text);

// The copies for `stem` and `port` that are still there beside it, newest
// first. None when the folder is not there; std::system_error when it
// cannot be listed.
std::vector<std::string> WaitingEepromCopies(const std::string& stem, const std::string& port);

// Orders copies by the time in their names, newest first.
void NewestFirst(std::vector<std::string>& copies);

// Whether a copy is no longer there at all (set aside or deleted), as
// against one that is there but cannot be reached.
bool CopyIsGone(const std::string& file);
// Whether the folder a copy was saved in is there: a copy on a USB stick
// or a network share that is not connected is not gone, only out of reach.
bool CopyFolderIsThere(const std::string& file);

// Removes a copy once its bytes are confirmed back in the controller; false
// when it could not be removed.
bool RemoveConfirmedCopy(const std::string& file);
