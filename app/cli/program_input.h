#pragma once
// The input files of program and verify (the program file, or the EEPROM
// image of --eeprom), read once and whole before any port is opened: the
// boards are programmed and the log's SHA-256 is taken from these same
// bytes, so a file that changes or a stream that can be read only once
// cannot make them differ. Only a regular file is taken, or standard input
// given as "-": a FIFO, a device or a folder could block, never end, or be
// drained by the first reader. A file that changes while it is read (its
// size, its time of change, or its bytes between two readings) is refused:
// a file being rewritten by a build would otherwise be programmed as a
// mixture of the old and the new.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

// The file name that means standard input (or, for read, standard output).
inline constexpr const char* StdStreamName = "-";
inline bool IsStdStream(const std::string& name) { return name == StdStreamName; }

struct TProgramInput {
  enum class TStatus { Read, Refused, Stopped };
  TStatus Status = TStatus::Read;
  std::shared_ptr<const std::string> Bytes;  // when read
  std::string Why;                           // when refused, for the user
};

// What is read, and how much of it may be.
struct TInputKind {
  std::size_t MaxBytes;
  const char* TooLargeWhy;  // after "NAME is larger than ..."
};
extern const TInputKind ProgramFileInput;  // 8 MiB
extern const TInputKind EepromFileInput;   // 1 MiB

// Reads `utf8Name`, or standard input for "-", up to the kind's limit.
// Standard input is given up on when `stop` is set while it waits.
TProgramInput ReadProgramInput(const std::string& utf8Name, const std::atomic<bool>& stop,
                               const TInputKind& kind = ProgramFileInput);
