#pragma once
// Reads the AVR assembler object file named in EdProgFile into the flash image.

#include <cstdint>

class TBupdate;

namespace ObjectFileError {
inline constexpr std::int32_t ShortRead = 100;        // the file ends inside the header or a record
inline constexpr std::int32_t AddressTooHigh = 101;   // a record's word address is beyond the image
inline constexpr std::int32_t BadRecordLength = 102;  // a record length below 5
inline constexpr std::int32_t NoRecords = 103;        // the record area is empty: the end offset is not past the start
}  // namespace ObjectFileError

// Returns 0, the system's error number of a failed file call, or one of
// ObjectFileError.
std::int32_t LoadObjectFile(TBupdate& engine);
