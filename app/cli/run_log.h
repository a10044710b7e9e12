#pragma once
// The traceability log of a production line: one line per board and run,
// appended, fields separated by tabs:
//   start time (UTC)  port  controller  file  SHA-256 of the file  words  result
// A field that does not apply is "-"; the result is "OK" (followed by what
// became of a kept EEPROM, when it was kept) or
// "ERROR <exit code> <message>", followed by each warning of the run after
// "; ".
//
// The lines of a run go to the end of the file in one write, and are taken
// back when the write does not take them whole: a log is read by programs,
// and half a line (with the next run's line glued onto it) is worse than
// none. Before any board is touched the log is opened, made when missing,
// and room for the run's lines is set aside on the disk where the system
// can, so that a full disk stops the run before it programs untraced.

#include <cstdint>
#include <string>
#include <vector>

struct TLogEntry {
  std::string Time;
  std::string Port;
  std::string Controller;
  std::string File;
  std::string Sha256;
  std::int32_t Words = 0;
  int Code = 0;
  std::string Message;
  std::vector<std::string> Warnings{};  // each a sentence, in the order given
};

std::string LogLine(const TLogEntry& entry);

// Why the log cannot take `lines` lines of a run: a name Windows takes for
// a device, something that is not a regular file, a log that cannot be
// opened for appending, or a disk without room. Empty when it can; the log
// is then there (made empty when it was missing).
std::string LogRefusal(const std::string& utf8Name, int lines);
// Appends `lines` to the file in one write; false when it cannot, with the
// file as it was.
bool AppendToLog(const std::string& utf8Name, const std::string& lines);

// The time of day on the system clock, as 2026-12-13T12:34:56Z.
std::string UtcNowText();
