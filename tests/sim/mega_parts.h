#pragma once
// The ATmega successors as their data sheets describe them, for the tests
// that run on each of them, and a fixture of one of them, enabled.

#include "target_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct TMegaCase {
  TAvrPart Part;
  const char* Name;
  std::array<std::uint8_t, 3> Signature;
  int FlashWords;
  int PageWords;
  int EepromBytes;
  std::uint8_t HighFuse;
};

inline const TMegaCase MegaCases[] = {
    {TAvrPart::ATmega8515, "mega8515", {0x1E, 0x93, 0x06}, 4096, 32, 512, 0xD9},
    {TAvrPart::ATmega8535, "mega8535", {0x1E, 0x93, 0x08}, 4096, 32, 512, 0xD9},
    {TAvrPart::ATmega16, "mega16", {0x1E, 0x94, 0x03}, 8192, 64, 512, 0x99},
    {TAvrPart::ATmega32, "mega32", {0x1E, 0x95, 0x02}, 16384, 64, 1024, 0x99},
};

inline void PrintTo(const TMegaCase& c, std::ostream* os) { *os << c.Name; }

inline std::string MegaTestName(const ::testing::TestParamInfo<TMegaCase>& info) {
  return std::string("AT") + info.param.Name;
}

// tWD_FLASH, tWD_EEPROM, tWD_ERASE and tWD_FUSE of the data sheets.
inline constexpr std::int64_t PageMicros = 4'500;
inline constexpr std::int64_t MegaEepromMicros = 9'000;
inline constexpr std::int64_t MegaEraseMicros = 9'000;
inline constexpr std::int64_t FuseMicros = 4'500;

class MegaPart : public ::testing::TestWithParam<TMegaCase> {
protected:
  void SetUp() override { Sim.Start(); }

  std::uint32_t Page(int n) const { return static_cast<std::uint32_t>(n * GetParam().PageWords); }
  std::uint32_t FlashWords() const { return static_cast<std::uint32_t>(GetParam().FlashWords); }

  // Low byte, then high byte of each word, as the data sheet asks.
  void LoadWords(std::uint32_t firstWord, const std::vector<std::uint16_t>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      const auto word = static_cast<std::uint32_t>(firstWord + i);
      Sim.Master.Write(2 * word, static_cast<std::uint8_t>(words[i] & 0xFF));
      Sim.Master.Write(2 * word + 1, static_cast<std::uint8_t>(words[i] >> 8));
    }
  }

  std::uint16_t ReadWord(std::uint32_t word) {
    const std::uint8_t low = Sim.Master.Read(2 * word);
    return static_cast<std::uint16_t>(low | (Sim.Master.Read(2 * word + 1) << 8));
  }

  TTargetFixture Sim{GetParam().Part};
};
