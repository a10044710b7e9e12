// Read Program Memory as info, verify and read send it.

#include "engine/procedures/flash_read.h"

#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FlashReadTest : public TEngineTest {
protected:
  FlashReadTest() {
    AttachTarget(TAvrPart::AT90S8515);
    std::vector<std::uint8_t> flash(8192, 0xFF);
    flash[2 * 0x0123] = 0x5A;
    flash[2 * 0x0123 + 1] = 0xC3;
    Target->SetFlash(flash);
    EnterProgrammingMode();
  }
};

TEST_F(FlashReadTest, AByteIsReadWithTheHighOrLowInstructionAndTheWordAddress) {
  EXPECT_EQ(ReadProgramByte(Link, 0x0123, true), 0xC3);
  EXPECT_EQ(ReadProgramByte(Link, 0x0123, false), 0x5A);
  EXPECT_EQ(SentBytes(), (std::vector<std::uint8_t>{0x28, 0x01, 0x23, 0x00, 0x20, 0x01, 0x23, 0x00}));
}

TEST_F(FlashReadTest, TheComparisonCountsEveryDifferenceAndKeepsTheFirst) {
  Engine.HighestWordAddress = 0x0130;
  Engine.FlashImage.fill(0xFF);
  Engine.FlashImage[2 * 0x0123] = 0x5A;  // the high byte differs
  Engine.FlashImage[2 * 0x0124] = 0x00;
  Engine.FlashImage[2 * 0x0125] = 0x00;
  const TFlashComparison comparison = CompareFlash(Engine, Link, 2);
  EXPECT_EQ(comparison.Differing, 3);
  ASSERT_EQ(comparison.First.size(), 2u);
  EXPECT_EQ(comparison.First[0].Word, 0x0123);
  EXPECT_EQ(comparison.First[0].Controller, 0xC35A);
  EXPECT_EQ(comparison.First[0].File, 0xFF5A);
  EXPECT_EQ(comparison.First[1].Word, 0x0124);
  // No write and no erase on the way.
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(Observer.GaugeMaxima.back(), 0x0130);
}

}  // namespace
