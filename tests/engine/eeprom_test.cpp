// Reading, writing and comparing the EEPROM of a simulated controller, over
// both links, and the lock bits.

#include "engine/controller_table.h"
#include "engine/files/eeprom_file.h"
#include "engine/links/make_link.h"
#include "engine/links/spi_link.h"
#include "engine/procedures/eeprom_read.h"
#include "engine/procedures/eeprom_write.h"
#include "engine/procedures/instructions.h"
#include "engine/procedures/lock_bits.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Bytes is the EEPROM size expected for the part. Fast picks the link kind, and CpuRow indexes
// CpuTypes for the row that matches Part.
struct TPartLink {
  TAvrPart Part;
  const char* Name;
  int Bytes;
  bool Fast;
  int CpuRow;
};

// The engine with a controller of the table identified and the link the
// procedures are handed.
class TEepromTest : public TEngineTest {
protected:
  // Attaches the simulated part, points the engine at its table row, and only then builds the link
  // for the procedures.
  void Use(TAvrPart part, int cpuRow, bool fast) {
    AttachTarget(part);
    Engine.Controller = &CpuTypes[static_cast<std::size_t>(cpuRow)];
    UseLink(fast);
  }
  // Replaces Used, which destroys the link held before. Tests call it again to switch links
  // partway through.
  void UseLink(bool fast) { Used = MakeLink(fast ? TLinkKind::Fast : TLinkKind::Default, Port, Clock); }

  std::unique_ptr<TLink> Used;
};

// Each part appears twice, once per link, and its CpuRow of 0 to 3 follows the order of the parts.
const TPartLink PartLinks[] = {
    {TAvrPart::AT90S4414, "90S4414Default", 256, false, 0}, {TAvrPart::AT90S4414, "90S4414Fast", 256, true, 0},
    {TAvrPart::AT90S4434, "90S4434Default", 256, false, 1}, {TAvrPart::AT90S4434, "90S4434Fast", 256, true, 1},
    {TAvrPart::AT90S8515, "90S8515Default", 512, false, 2}, {TAvrPart::AT90S8515, "90S8515Fast", 512, true, 2},
    {TAvrPart::AT90S8535, "90S8535Default", 512, false, 3}, {TAvrPart::AT90S8535, "90S8535Fast", 512, true, 3},
};

void PrintTo(const TPartLink& c, std::ostream* os) { *os << c.Name; }

// Every value, the ones that cannot be polled for among them.
std::vector<std::uint8_t> Pattern(int bytes) {
  std::vector<std::uint8_t> pattern(static_cast<std::size_t>(bytes));
  // Since 7 is odd, any 256 consecutive values of i give every byte value once, modulo 256. For
  // example, i = 36 gives 255, which is 0xFF. A 512-byte part holds each value twice.
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return pattern;
}

class EepromOnEachPart : public TEepromTest, public ::testing::WithParamInterface<TPartLink> {
protected:
  EepromOnEachPart() { Use(GetParam().Part, GetParam().CpuRow, GetParam().Fast); }
};

TEST_P(EepromOnEachPart, ReadsTheWholeEeprom) {
  Target->SetEeprom(Pattern(GetParam().Bytes));
  EnterProgrammingMode();
  EXPECT_EQ(ReadEeprom(Engine, *Used, GetParam().Bytes), Pattern(GetParam().Bytes));
  EXPECT_EQ(Observer.StatusTexts.back(), "Reading EEPROM...");
  // The gauge runs from 0, so its maximum is one less than the size, for example 511.
  EXPECT_EQ(Observer.GaugeMaxima.back(), GetParam().Bytes - 1);
}

TEST_P(EepromOnEachPart, WritesAnImageAfterTheEraseByteForByte) {
  EnterProgrammingMode();
  ChipErase(Engine, *Used);
  const std::vector<std::uint8_t> pattern = Pattern(GetParam().Bytes);
  const TEepromWriteResult result = WriteEepromImage(Engine, *Used, TEepromImage::Whole(pattern), true);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(Target->Eeprom(), pattern);
  const auto erased = static_cast<int>(std::count(pattern.begin(), pattern.end(), 0xFF));
  // Bytes equal to 0xFF are skipped, since the erase already left them. With 256 bytes only i = 36
  // is skipped, so 255 are written; with 512 bytes 510 are written.
  EXPECT_EQ(result.Written, GetParam().Bytes - erased);
}

TEST_P(EepromOnEachPart, WritesInPlaceOnlyTheGivenBytesThatDiffer) {
  Target->SetEeprom({0x11, 0x22, 0x33, 0x44, 0x00});
  EnterProgrammingMode();
  TEepromImage image;
  // Resizing leaves every address nullopt, so only the four set below are compared or written.
  image.Bytes.resize(static_cast<std::size_t>(GetParam().Bytes));
  image.Bytes[1] = 0x22;  // already held
  image.Bytes[2] = 0x80;  // cannot be polled for on every part
  image.Bytes[4] = 0xFF;  // back to the erased value: no poll either
  image.Bytes[static_cast<std::size_t>(GetParam().Bytes - 1)] = 0x5A;
  const TEepromWriteResult result = WriteEepromImage(Engine, *Used, image, false);
  EXPECT_TRUE(result.Ok());
  // Addresses 2, 4 and the last one differ and are written. Address 1 already holds its value and
  // is left alone.
  EXPECT_EQ(result.Written, 3);
  const std::vector<std::uint8_t>& e = Target->Eeprom();
  EXPECT_EQ((std::vector<std::uint8_t>(e.begin(), e.begin() + 5)),
            (std::vector<std::uint8_t>{0x11, 0x22, 0x80, 0x44, 0xFF}));
  EXPECT_EQ(e.back(), 0x5A);
  // No erase happened, so the 0x00 at address 4 was turned back to 0xFF by the byte write alone.
  EXPECT_EQ(Target->EraseCount(), 0);
}

TEST_P(EepromOnEachPart, AWornByteStopsTheWriteAtItsAddress) {
  // Bit 0 at 0x41 stays 0, and 0x5B has that bit set, so the write to 0x41 cannot verify.
  Target->SetEepromStuckLow(0x41, 0x01);
  EnterProgrammingMode();
  const TEepromWriteResult result =
      WriteEepromImage(Engine, *Used, TEepromImage::Whole(std::vector<std::uint8_t>(0x50, 0x5B)), false);
  EXPECT_EQ(result.FailedAddress, 0x41);
  EXPECT_EQ(Target->Eeprom()[0x40], 0x5B);
  // The byte after the failed one still reads 0xFF: the write stopped there and went no further.
  EXPECT_EQ(Target->Eeprom()[0x42], 0xFF);
}

TEST_P(EepromOnEachPart, TheComparisonReadsOnlyTheGivenBytes) {
  Target->SetEeprom({0x01, 0x02, 0x03});
  EnterProgrammingMode();
  TEepromImage image;
  image.Bytes.resize(static_cast<std::size_t>(GetParam().Bytes));
  image.Bytes[0] = 0x01;
  image.Bytes[2] = 0x04;
  image.Bytes[3] = 0x05;
  // A limit of 1 caps how many differences are listed, not how many are counted. Addresses 2 and 3
  // differ, but only the lowest is listed. Address 1 is nullopt and is never compared.
  const TEepromComparison comparison = CompareEeprom(Engine, *Used, image, 1);
  EXPECT_EQ(comparison.Differing, 2);
  ASSERT_EQ(comparison.First.size(), 1u);
  EXPECT_EQ(comparison.First[0].Address, 2);
  EXPECT_EQ(comparison.First[0].Controller, 0x03);
  EXPECT_EQ(comparison.First[0].File, 0x04);
}

INSTANTIATE_TEST_SUITE_P(PartsAndLinks, EepromOnEachPart, ::testing::ValuesIn(PartLinks),
                         [](const auto& info) { return std::string(info.param.Name); });

class EepromByteTiming : public TEepromTest {
protected:
  EepromByteTiming() { Use(TAvrPart::AT90S8515, 2, false); }
};

// A part that takes longer than the fixed wait fails the default link's
// check; the fast link waits for it by polling.
TEST_F(EepromByteTiming, APartSlowerThanTheFixedWaitIsCaughtOrWaitedFor) {
  // The write time is longer than the default link's fixed wait, so its check reads the byte too
  // early.
  Target->SetWriteTime(15'000);
  EnterProgrammingMode();
  EXPECT_FALSE(WriteEepromImage(Engine, *Used, TEepromImage::Whole({0x5A}), false).Ok());
  // Lets the slow write from the failed attempt finish before the fast link starts.
  Clock.Advance(15'000);
  UseLink(true);
  EXPECT_TRUE(WriteEepromImage(Engine, *Used, TEepromImage::Whole({0x5A, 0x3C}), false).Ok());
  EXPECT_EQ(Target->Eeprom()[1], 0x3C);
}

TEST_F(EepromByteTiming, TheFastLinkPollsInsteadOfWaitingTheFullTime) {
  EnterProgrammingMode();
  UseLink(true);
  const std::int64_t start = Clock.NowMicros();
  EXPECT_TRUE(WriteEepromImage(Engine, *Used, TEepromImage::Whole(std::vector<std::uint8_t>(10, 0x5A)), false).Ok());
  // Polling must finish the ten bytes in less simulated time than 10,000 µs per byte.
  EXPECT_LT(Clock.NowMicros() - start, 10 * 10'000);
}

class LockBitsTest : public TEngineTest {};

TEST_F(LockBitsTest, WrittenLockBitsMakeThePartAnswerAsLocked) {
  AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();
  WriteLockBits(Engine, Link);
  EXPECT_EQ(Target->LockMode(), 3);
  EXPECT_EQ(ReadSignature(Link), TBupdate::LockedSignature);
}

// A CpuRow of -1 stands for no table row, and the test then hands LockStateOf a nullptr.
// ReadFromBits says whether the mode came from the lock bits.
struct TLockStateCase {
  const char* Name;
  TAvrPart Part;
  int CpuRow;
  bool Lock1;
  bool Lock2;
  TLockState Expected;
};

// The 8515 cannot report mode 2 from its bits and reads as mode 1. Mode 3 on it is known only from
// the signature, with no table row.
const TLockStateCase LockStateCases[] = {
    {"Unlocked8535", TAvrPart::AT90S8535, 3, false, false, {1, true}},
    {"Mode2On4434", TAvrPart::AT90S4434, 1, true, false, {2, true}},
    {"Unlocked8515CannotTellMode2", TAvrPart::AT90S8515, 2, true, false, {1, false}},
    {"Mode3On8515BySignature", TAvrPart::AT90S8515, -1, true, true, {3, false}},
};

void PrintTo(const TLockStateCase& c, std::ostream* os) { *os << c.Name; }

class LockStateTest : public TEngineTest, public ::testing::WithParamInterface<TLockStateCase> {};

TEST_P(LockStateTest, IsReadWhereThePartCanTellIt) {
  const TLockStateCase& c = GetParam();
  AttachTarget(c.Part);
  EnterProgrammingMode();
  // The lock bits as a production bench would have left them.
  for (std::uint8_t b : {std::uint8_t{0xAC}, static_cast<std::uint8_t>(0xF9 | (c.Lock1 ? 0 : 2) | (c.Lock2 ? 0 : 4)),
                         std::uint8_t{0}, std::uint8_t{0}})
    ByteExchange(Port, Clock, b);
  // Gives the simulated write time to pass before the signature is read.
  Clock.Advance(10'000);
  // LockStateOf gets the engine, so it sees this signature, locked or not.
  Engine.Signature = ReadSignature(Link);
  const TCpuType* cpu = c.CpuRow < 0 ? nullptr : &CpuTypes[static_cast<std::size_t>(c.CpuRow)];
  const TLockState state = LockStateOf(Engine, Link, cpu);
  EXPECT_EQ(state.Mode, c.Expected.Mode);
  EXPECT_EQ(state.ReadFromBits, c.Expected.ReadFromBits);
}

INSTANTIATE_TEST_SUITE_P(Parts, LockStateTest, ::testing::ValuesIn(LockStateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
