#include "engine/protocol/cable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct TPinCase {
  bool Mosi;
  bool Sck;
  bool Reset;
  std::uint8_t Pins;  // D4 DTR, D2 RTS, D0 TXD
};

// MOSI and SCK keep their levels on the pins, RESET is inverted (break is
// TXD low).
const std::vector<TPinCase> PinCases = {
    {false, false, false, 0x01}, {true, false, false, 0x11}, {false, true, false, 0x05},
    {false, false, true, 0x00},  {true, true, true, 0x14},
};

TEST(Cable, PutsTheSignalLevelsOnTheFt232rPins) {
  for (const TPinCase& c : PinCases)
    EXPECT_EQ(Cable::Pins(c.Mosi, c.Sck, c.Reset), c.Pins) << c.Mosi << c.Sck << c.Reset;
  EXPECT_EQ(Cable::OutputPins, 0x15);
}

TEST(Cable, ReadsMisoFromCtsOnThePinsAndOnTheSerialLine) {
  EXPECT_TRUE(Cable::MisoLevel(0x08));
  EXPECT_FALSE(Cable::MisoLevel(0xF7));
  // The board pulls CTS on for a low MISO.
  EXPECT_FALSE(Cable::Level(Cable::Miso, true));
  EXPECT_TRUE(Cable::Level(Cable::Miso, false));
}

TEST(Cable, SetsTheSerialLinesOnForTheLevelsThatStartProgrammingMode) {
  // Level 1 of the target: MOSI, SCK and RESET low, DTR and RTS on, break cleared.
  EXPECT_TRUE(Cable::LineOn(Cable::Mosi, false));
  EXPECT_TRUE(Cable::LineOn(Cable::Sck, false));
  EXPECT_FALSE(Cable::LineOn(Cable::Reset, false));
  EXPECT_TRUE(Cable::LineOn(Cable::Reset, true));
}
}  // namespace
