#pragma once
// The traceability log of a production line: one line per board and run,
// appended, fields separated by tabs:
//   start time (UTC)  port  controller  file  SHA-256 of the file  words  result
// A field that does not apply is "-"; the result is "OK" (followed by what
// became of a kept EEPROM, when it was kept) or
// "ERROR <exit code> <message>".

#include <cstdint>
#include <string>

struct TLogEntry {
  std::string Time;
  std::string Port;
  std::string Controller;
  std::string File;
  std::string Sha256;
  std::int32_t Words = 0;
  int Code = 0;
  std::string Message;
};

std::string LogLine(const TLogEntry& entry);

// Whether the name is that of a regular file (through links) or of nothing yet.
bool LogIsFileOrMissing(const std::string& utf8Name);
// Appends `lines` to the file in one write; false when it cannot, or when
// the name is not that of a regular file.
bool AppendToLog(const std::string& utf8Name, const std::string& lines);

// The time of day on the system clock, as 2026-12-13T12:34:56Z.
std::string UtcNowText();
