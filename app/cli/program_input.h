#pragma once
// The program file of program and verify, read once and whole before any
// port is opened: the boards are programmed and the log's SHA-256 is taken
// from these same bytes, so a file that changes or a stream that can be
// read only once cannot make them differ. Only a regular file is taken, or
// standard input given as "-": a FIFO, a device or a folder could block,
// never end, or be drained by the first reader.

#include <atomic>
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

// Reads `utf8Name`, or standard input for "-", up to MaxProgramFileBytes.
// Standard input is given up on when `stop` is set while it waits.
TProgramInput ReadProgramInput(const std::string& utf8Name, const std::atomic<bool>& stop);
