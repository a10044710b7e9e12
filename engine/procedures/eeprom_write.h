#pragma once
// Writing an EEPROM image into the controller, byte by byte, each byte read
// back as its check.

#include "engine/files/eeprom_file.h"

#include <cstdint>

class TBupdate;

struct TEepromWriteResult {
  int Written = 0;        // bytes written (and read back as written)
  int FailedAddress = -1;  // the first byte that did not read back as written, -1 for none
  bool Ok() const { return FailedAddress < 0; }
};

// The image's bytes, with "Writing EEPROM..." in the status bar, the gauge
// and one message pump per byte. Right after a chip erase (`afterErase`)
// every byte holds 0xFF, so bytes of 0xFF are only read back; otherwise
// each byte is read first and written only where it differs.
TEepromWriteResult WriteEepromImage(TBupdate& engine, const TEepromImage& image, bool afterErase);
