#pragma once
// The one way the update fills the flash image: from an AVR assembler object
// file or from an Intel HEX file, told apart by the file's content, so the
// checks after the load do not care which reader ran.

#include <cstdint>
#include <string>

class TBupdate;

namespace HexFileError {
inline constexpr std::int32_t BadContent = 110;  // the text broke a rule of the format
inline constexpr std::int32_t TooLarge = 111;    // far larger than any HEX file of 64 KiB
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

// True when the file's first character other than blanks and line ends is
// ':', the start of a HEX record; an object file starts with a 32-bit offset.
bool LooksLikeIntelHex(const std::string& utf8Name);

// Loads the file named in EdProgFile into the flash image and sets the
// highest word address, as LoadObjectFile does for object files.
TProgramFileResult LoadProgramFile(TBupdate& engine);
