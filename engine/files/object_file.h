#pragma once
// Reads an AVR assembler object file into the flash image.

#include "engine/files/flash_image.h"

#include <cstdint>
#include <string>

namespace ObjectFileError {
inline constexpr std::int32_t ShortRead = 100;        // the file ends inside the header or a record
inline constexpr std::int32_t AddressTooHigh = 101;   // a record's word address is beyond the image
inline constexpr std::int32_t BadRecordLength = 102;  // a record length below 5
inline constexpr std::int32_t NoRecords = 103;        // the record area is empty: the end offset is not past the start
}  // namespace ObjectFileError

// Returns 0, the system's error number of a failed file call, or one of
// ObjectFileError. The image is erased first; `highestWordAddress` is the
// highest word the file gives.
std::int32_t LoadObjectFile(const std::string& utf8Name, TFlashImage& image, std::int32_t& highestWordAddress);
