#pragma once
// The one way the update fills the flash image: from an AVR assembler object
// file or from an Intel HEX file, told apart by the file's content, so the
// checks after the load do not care which reader ran. The file is read
// once, whole, and the image is filled from those bytes.

#include "engine/files/flash_image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A HEX file of 64 KiB in records of one byte is under a megabyte, and an
// object file of 32,768 words under 300 KiB; anything far beyond that is
// not a program for these controllers. Reading stops here, so that an
// endless source costs no more than this.
inline constexpr std::size_t MaxProgramFileBytes = 8u << 20;

namespace HexFileError {
inline constexpr std::int32_t BadContent = 110;  // the text broke a rule of the format
inline constexpr std::int32_t TooLarge = 111;    // larger than MaxProgramFileBytes
}  // namespace HexFileError

struct TProgramFileResult {
  // 0, the system's error number of a failed file call, an ObjectFileError
  // or a HexFileError.
  std::int32_t Error = 0;
  // What the error box shows: "I/O-Error #" and the number, with the
  // reason in words on the next line ("I/O-Error #13\rPermission denied"),
  // or for a HEX file that breaks the format "HEX-Error line N:\r" and the
  // reason.
  std::string Message;
  bool Ok() const { return Error == 0; }
};

// True when the first character after a UTF-8 byte-order mark and any
// blanks and line ends is ':', the start of a HEX record; an object file
// starts with a 32-bit offset.
bool LooksLikeIntelHex(std::string_view bytes);

// Reads the file from its start, at most MaxProgramFileBytes + 1 bytes (so
// that the caller sees it is longer). 0 or the file layer's error number.
int ReadProgramFile(const std::string& utf8Name, std::string& bytes);

// Fills the flash image and the highest word address from a program file's
// bytes, whichever of the two formats they hold.
TProgramFileResult LoadProgramBytes(const std::string& bytes, TFlashImage& image, std::int32_t& highestWordAddress);

// The program as the front end hands it in: its bytes when it read them
// already (the command line reads its file once, before any port is
// opened), otherwise the file it names, read when the program is loaded. The name is the program's in the messages and
// beside it lies a kept EEPROM's copy.
struct TProgramSource {
  std::shared_ptr<const std::string> Bytes;
  std::string Path;
};

// Loads the program into the flash image.
TProgramFileResult LoadProgramFile(const TProgramSource& source, TFlashImage& image, std::int32_t& highestWordAddress);

// Whether there is a program to load: bytes given, or an existing file.
bool ProgramFilePresent(const TProgramSource& source);
