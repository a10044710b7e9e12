#pragma once
// Reading the controller's EEPROM with Read EEPROM Memory, without erasing
// or writing: for saving it before an erase and for checking it after.

#include "engine/files/eeprom_file.h"
#include "engine/links/link.h"

#include <cstdint>
#include <vector>

class TBupdate;
class TLink;

// Read EEPROM Memory of `address`; the answer comes out while its fourth
// byte goes in.
TInstruction ReadEepromInstruction(std::uint16_t address);
std::uint8_t ReadEepromByte(TLink& link, std::uint16_t address);

// Bytes 0..bytes-1 with "Reading EEPROM..." in the status bar and the gauge
// and one message pump per byte, as the flash read does per word.
std::vector<std::uint8_t> ReadEeprom(TBupdate& engine, TLink& link, int bytes);

struct TEepromDifference {
  int Address = 0;
  std::uint8_t Controller = 0;
  std::uint8_t File = 0;
};

struct TEepromComparison {
  int Differing = 0;                     // bytes that differ in all
  std::vector<TEepromDifference> First;  // the first of them, in address order
};

// Reads the bytes that the image gives and compares them with it.
TEepromComparison CompareEeprom(TBupdate& engine, TLink& link, const TEepromImage& image, std::size_t keepFirst);
