#pragma once
// An EEPROM image as the AVR assembler writes it for the EEPROM segment: an
// Intel HEX file with addresses from 0. Only the bytes the file gives are
// written or compared; the others stay as the controller holds them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TEepromImage {
  std::vector<std::optional<std::uint8_t>> Bytes;  // one per EEPROM byte; nullopt where the file gives none

  // A whole EEPROM as read from a controller: every byte given.
  static TEepromImage Whole(const std::vector<std::uint8_t>& bytes);
  int GivenCount() const;
};

struct TEepromFileResult {
  TEepromImage Image;
  std::string Message;  // why the file was refused, for the user; empty when it was loaded
  bool Ok() const { return Message.empty(); }
};

// Why the text of the file named `utf8Name` can be no EEPROM image on any
// controller (not Intel HEX, or breaking the format); empty when it can be
// one. Asked before any board is touched.
std::string EepromTextRefusal(const std::string& utf8Name, std::string_view text);

// The image in `text`, already read from the file named `utf8Name`, for an
// EEPROM of `eepromBytes` bytes: refused as LoadEepromFile refuses.
TEepromFileResult EepromImageFromText(const std::string& utf8Name, std::string_view text, int eepromBytes);

// Loads the file for an EEPROM of `eepromBytes` bytes. Refuses a file that
// cannot be read, one that is not Intel HEX (an object file holds flash
// only), one that breaks the format, and one with data at or past
// `eepromBytes`.
TEepromFileResult LoadEepromFile(const std::string& utf8Name, int eepromBytes);

// The whole EEPROM as Intel HEX, as the file that the update saves.
std::string EepromHexText(const std::vector<std::uint8_t>& bytes);
