#include "engine/files/file_error_words.h"

#include "engine/files/file_reader.h"
#include "engine/files/object_file.h"
#include "engine/files/program_file.h"
#include "platform/system_error_text.h"

namespace {
// The load moves to the offset the header gives before it reads a record;
// a binary that is no object file often gives a negative one, which the
// system refuses with its own code. "Invalid argument" would send the user
// looking for a wrong argument.
bool IsNegativeSeek(std::int32_t error) { return error == NegativeSeekError(); }

const char* OwnReason(std::int32_t error) {
  switch (error) {
    case ObjectFileError::ShortRead: return "the file ends too early";
    case ObjectFileError::AddressTooHigh: return "not a program file: a record's address lies beyond 64 KiB";
    case ObjectFileError::BadRecordLength: return "not a program file: its records are shorter than 5 bytes";
    case ObjectFileError::NoRecords: return "not a program file: it holds no records";
    case HexFileError::BadContent: return "the file breaks the Intel HEX format";
    case HexFileError::TooLarge: return "the file is larger than 8 MiB";
    default: return nullptr;
  }
}
}  // namespace

std::string FileErrorReason(std::int32_t error) {
  if (const char* own = OwnReason(error)) return own;
  if (IsNegativeSeek(error)) return "not a program file: its header points before the file's start";
  return SystemErrorText(error);
}
