#pragma once
// The names that the saved EEPROM copies and their entries in the list of
// waiting copies are given: a port and a time in every one, a number after
// the time when a run of the same second took the name first, and each file
// created new, never over another run's.

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

// A port's name as a file name may hold it (/dev/ttyUSB0: _dev_ttyUSB0).
std::string PortTag(const std::string& port);

// Writes `text` to a new file `<base><stamp>[-n]<ending>`, the stamp made
// from `startedUtc` (2026-12-13T12:34:56Z: 20261213T123456Z), taking the
// first number free; returns its name (UTF-8). std::system_error when the
// file cannot be made.
std::string WriteStampedFile(const std::string& base, const std::string& startedUtc, const std::string& ending,
                             const std::string& text);

// The files in `folder` named `<start><stamp>[-n]<ending>`. None when the
// folder is not there; std::system_error when it cannot be listed, since it
// may hold any.
std::vector<std::filesystem::path> StampedFiles(const std::filesystem::path& folder, const std::string& start,
                                                const std::string& ending);

// What orders copies by time, newest last: the stamp and number of a
// copy's name, whatever its folder and program file.
std::tuple<std::string, int> CopyTime(const std::string& name);
