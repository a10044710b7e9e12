#pragma once
// The few file calls that the object file load needs, one system call each.
// Every call returns 0 or the system's error number (errno on POSIX,
// GetLastError on Windows); names are UTF-8 on every platform.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TFileReader {
public:
  virtual ~TFileReader() = default;
  // Reads up to `count` bytes at the current offset; `got` is how many came
  // (fewer only at the end of the file).
  virtual int Read(std::uint8_t* buffer, std::size_t count, std::size_t& got) = 0;
  // Moves to an absolute offset; a negative one is refused by the system.
  virtual int Seek(std::int32_t offset) = 0;
  virtual int Position(std::int64_t& offset) = 0;
  // Releases the file; called once, also after a failed call.
  virtual int Close() = 0;
};

// Opens an existing file for reading only, while other programs may go on
// reading and writing it. On failure returns null and sets `error`.
std::unique_ptr<TFileReader> OpenFileForReading(const std::string& utf8Name, int& error);

// True when the name is that of an existing file; a folder does not count.
bool FileExists(const std::string& utf8Name);

// The number the system gives for a seek before the start of a file
// (EINVAL, ERROR_NEGATIVE_SEEK): the reader over bytes in memory gives the
// same, and the words for it say what it means for a program file.
int NegativeSeekError();
