#pragma once
// Writing an EEPROM image into the controller, byte by byte, each byte read
// back as its check.

#include "engine/files/eeprom_file.h"

#include <cstdint>

class TBupdate;
class TLink;

struct TEepromWriteResult {
  int Written = 0;         // bytes written (and read back as written)
  int FailedAddress = -1;  // the first byte that did not read back as written, -1 for none
  bool Ok() const { return FailedAddress < 0; }
};

// The image's bytes into the identified controller over `link`, with "Writing EEPROM..." in the status bar, the gauge
// and one message pump per byte written. Right after a chip erase (`afterErase`) every byte holds 0xFF, so bytes of
// 0xFF are left out; otherwise every given byte is read first and written only where it differs. Each byte written is
// read back; at the first that does not read back as written the write stops with the link's lines as the default link
// leaves them.
TEepromWriteResult WriteEepromImage(TBupdate& engine, TLink& link, const TEepromImage& image, bool afterErase);
