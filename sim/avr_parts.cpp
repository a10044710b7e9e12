#include "sim/avr_target.h"

#include <stdexcept>

namespace {
// The ATmega successors' programming times, ATmega8515(L) 2512G-AVR-03/05
// "Minimum Wait Delay Before Writing the Next Flash or EEPROM Location"
// (Table 93) and ATmega16(L) 2466T-AVR-07/10 (Table 115): tWD_FLASH (a page)
// and tWD_FUSE 4.5 ms, tWD_EEPROM and tWD_ERASE 9.0 ms.
constexpr std::int64_t MegaFlashMicros = 4'500;
constexpr std::int64_t MegaFuseMicros = 4'500;
constexpr std::int64_t MegaEepromMicros = 9'000;
constexpr std::int64_t MegaEraseMicros = 9'000;

// Factory fuses (0 programmed). Low byte, all four: BODLEVEL, BODEN, SUT1
// unprogrammed, SUT0 and CKSEL3..1 programmed, CKSEL0 unprogrammed (the 1 MHz
// internal RC oscillator): 0xE1. High byte of the 8515/8535: S8515C/S8535C
// and WDTON unprogrammed, SPIEN programmed, CKOPT and EESAVE unprogrammed,
// BOOTSZ1..0 programmed, BOOTRST unprogrammed: 0xD9. Of the 16/32: OCDEN
// unprogrammed, JTAGEN and SPIEN programmed, the rest as above: 0x99.
constexpr std::uint8_t MegaLowFuse = 0xE1;
constexpr std::uint8_t CompatibleHighFuse = 0xD9;
constexpr std::uint8_t JtagHighFuse = 0x99;

// Flash and EEPROM of the page-written parts; the rest is common to them.
TAvrPartInfo Mega(const char* name, std::array<std::uint8_t, 3> signature, int flashWords, int eepromBytes,
                  int pageWords, std::uint8_t highFuse, bool pollsReadyBusy, std::array<std::uint8_t, 4> calibration) {
  return {.Name = name,
          .Signature = signature,
          .FlashWords = flashWords,
          .PollValue = 0xFF,  // "Data Polling Flash"
          .EepromBytes = eepromBytes,
          .EepromPoll = {0xFF, 0xFF},  // "Data Polling EEPROM"
          .ReadsLockBits = false,
          .PageWords = pageWords,
          .MegaLockAndFuses = true,
          .PollsReadyBusy = pollsReadyBusy,
          .FlashWriteMicros = MegaFlashMicros,
          .EepromWriteMicros = MegaEepromMicros,
          .EraseMicros = MegaEraseMicros,
          .FuseWriteMicros = MegaFuseMicros,
          .Fuses = {MegaLowFuse, highFuse},
          .Calibration = calibration};
}

TAvrPartInfo At90s(const char* name, std::array<std::uint8_t, 3> signature, int flashWords, std::uint8_t pollValue,
                   int eepromBytes, std::array<std::uint8_t, 2> eepromPoll, bool readsLockBits) {
  return {.Name = name,
          .Signature = signature,
          .FlashWords = flashWords,
          .PollValue = pollValue,
          .EepromBytes = eepromBytes,
          .EepromPoll = eepromPoll,
          .ReadsLockBits = readsLockBits};
}
}  // namespace

// Signatures, flash sizes, the value a flash cell reads while it is being
// programmed, EEPROM sizes, the two values an EEPROM byte reads while it is
// being written and whether the lock bits can be read, as the AT90S data
// sheets give them. The 90S2313 is a real part
// that the tool does not know, so the engine's "unknown controller" path can
// be met.
// The ATmega rows: signatures ("Signature Bytes"), flash and page words
// (2512G Table 89, 2466T "Page Size"), EEPROM bytes; the calibration bytes
// are made up, as every real part has its own. Poll RDY/BSY is in the
// ATmega16's instruction table (2466T Table 116), not in the ATmega8515's
// (2512G Table 94); the ATmega8535's and ATmega32's tables were not at hand,
// so they are taken to lack it.
const TAvrPartInfo& AvrPartInfo(TAvrPart part) {
  static const TAvrPartInfo parts[] = {
      At90s("90S4414", {0x1E, 0x92, 0x01}, 2048, 0x7F, 256, {0x80, 0x7F}, false),
      At90s("90S4434", {0x1E, 0x92, 0x02}, 2048, 0xFF, 256, {0x00, 0xFF}, true),
      At90s("90S8515", {0x1E, 0x93, 0x01}, 4096, 0x7F, 512, {0x80, 0x7F}, false),
      At90s("90S8535", {0x1E, 0x93, 0x03}, 4096, 0xFF, 512, {0x00, 0xFF}, true),
      At90s("90S2313", {0x1E, 0x91, 0x01}, 1024, 0x7F, 128, {0x80, 0x7F}, false),
      Mega("mega8515", {0x1E, 0x93, 0x06}, 4096, 512, 32, CompatibleHighFuse, false, {0xA1, 0xA5, 0xA9, 0xAD}),
      Mega("mega8535", {0x1E, 0x93, 0x08}, 4096, 512, 32, CompatibleHighFuse, false, {0xA2, 0xA6, 0xAA, 0xAE}),
      Mega("mega16", {0x1E, 0x94, 0x03}, 8192, 512, 64, JtagHighFuse, true, {0xA3, 0xA7, 0xAB, 0xAF}),
      Mega("mega32", {0x1E, 0x95, 0x02}, 16384, 1024, 64, JtagHighFuse, false, {0xA4, 0xA8, 0xAC, 0xB0}),
  };
  const auto index = static_cast<std::size_t>(part);
  if (index >= std::size(parts)) throw std::invalid_argument("unknown AVR part");
  return parts[index];
}
