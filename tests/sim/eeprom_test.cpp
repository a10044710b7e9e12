// What the simulated controller keeps in its EEPROM: reads, writes, the
// polling values while a byte is written, the chip erase and the enable.

#include "target_fixture.h"

namespace {

constexpr std::int64_t WriteMicros = TAvrTarget::WriteBusyMicros;
constexpr std::int64_t EraseMicros = TAvrTarget::EraseBusyMicros;

struct TEepromCase {
  TAvrPart Part;
  const char* Name;
  int Bytes;
  std::uint8_t DuringErase;  // what the byte being written reads during its auto-erase
  std::uint8_t DuringWrite;  // and after it
};

const TEepromCase EepromCases[] = {
    {TAvrPart::AT90S4414, "90S4414", 256, 0x80, 0x7F},
    {TAvrPart::AT90S4434, "90S4434", 256, 0x00, 0xFF},
    {TAvrPart::AT90S8515, "90S8515", 512, 0x80, 0x7F},
    {TAvrPart::AT90S8535, "90S8535", 512, 0x00, 0xFF},
};

void PrintTo(const TEepromCase& c, std::ostream* os) { *os << c.Name; }

class EepromOfEachPart : public ::testing::TestWithParam<TEepromCase> {
protected:
  std::uint32_t Last() const { return static_cast<std::uint32_t>(GetParam().Bytes - 1); }
  TTargetFixture Sim{GetParam().Part};
};

TEST_P(EepromOfEachPart, StartsErasedWithThePartsSize) {
  EXPECT_EQ(Sim.Target->Info().EepromBytes, GetParam().Bytes);
  EXPECT_EQ(Sim.Target->Eeprom(), std::vector<std::uint8_t>(static_cast<std::size_t>(GetParam().Bytes), 0xFF));
}

TEST_P(EepromOfEachPart, WritesAndReadsEveryAddressUpToTheLast) {
  Sim.Start();
  for (std::uint32_t address : {0u, 1u, 0x7Fu, Last()}) {
    const auto value = static_cast<std::uint8_t>(0x30 + address % 0x40);
    Sim.Master.WriteEeprom(address, value);
    Sim.Clock.Advance(WriteMicros);
    EXPECT_EQ(Sim.Master.ReadEeprom(address), value) << address;
    EXPECT_EQ(Sim.Target->Eeprom()[address], value) << address;
  }
}

TEST_P(EepromOfEachPart, AWriteReplacesTheByteAsTheAutoEraseComesFirst) {
  Sim.Target->SetEeprom({0x0F});
  Sim.Start();
  Sim.Master.WriteEeprom(0, 0xF0);
  Sim.Clock.Advance(WriteMicros);
  EXPECT_EQ(Sim.Master.ReadEeprom(0), 0xF0);
}

TEST_P(EepromOfEachPart, TheByteBeingWrittenReadsThePollingValuesInTurn) {
  Sim.Start();
  Sim.Master.WriteEeprom(0x21, 0x5A);
  EXPECT_EQ(Sim.Master.ReadEeprom(0x21), GetParam().DuringErase);
  Sim.Clock.Advance(WriteMicros / 2);
  EXPECT_EQ(Sim.Master.ReadEeprom(0x21), GetParam().DuringWrite);
  Sim.Clock.Advance(WriteMicros / 2);
  EXPECT_EQ(Sim.Master.ReadEeprom(0x21), 0x5A);
}

TEST_P(EepromOfEachPart, AddressBitsPastTheSizeAreIgnored) {
  Sim.Start();
  Sim.Master.WriteEeprom(Last() + 1 + 3, 0x44);  // the size is a power of two
  Sim.Clock.Advance(WriteMicros);
  EXPECT_EQ(Sim.Target->Eeprom()[3], 0x44);
  EXPECT_EQ(Sim.Master.ReadEeprom(3), 0x44);
}

TEST_P(EepromOfEachPart, TheChipEraseSetsEveryByte) {
  Sim.Target->SetEeprom(std::vector<std::uint8_t>(static_cast<std::size_t>(GetParam().Bytes), 0x00));
  Sim.Start();
  Sim.Master.Erase();
  Sim.Clock.Advance(EraseMicros);
  EXPECT_EQ(Sim.Target->Eeprom(), std::vector<std::uint8_t>(static_cast<std::size_t>(GetParam().Bytes), 0xFF));
  EXPECT_EQ(Sim.Master.ReadEeprom(Last()), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(Parts, EepromOfEachPart, ::testing::ValuesIn(EepromCases),
                         [](const auto& info) { return std::string("AT") + info.param.Name; });

class Eeprom : public ::testing::Test, public TTargetFixture {};

TEST_F(Eeprom, NothingIsReadOrWrittenWithoutEnable) {
  Target->SetEeprom({0x12, 0x34});
  Master.EnterProgramming();
  Clock.Advance(2 * TTargetFixture::SettleMicros);
  Master.WriteEeprom(2, 0x00);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.ReadEeprom(1), 0x01);  // the echo of the address byte, not 0x34
  EXPECT_EQ(Target->Eeprom()[2], 0xFF);
  EXPECT_EQ(Target->InstructionCount(), 0);
}

TEST_F(Eeprom, OnlyTheByteBeingWrittenIsBusyAndFlashReadsAreAnswered) {
  Target->SetEeprom({0x11, 0x22});
  Target->SetFlash({0x33});
  Start();
  Master.WriteEeprom(1, 0x55);
  EXPECT_EQ(Master.ReadEeprom(0), 0x11);
  EXPECT_EQ(Master.Read(0), 0x33);
}

TEST_F(Eeprom, AWriteOrEraseDuringAnEepromWriteIsLost) {
  Start();
  Master.WriteEeprom(0, 0x01);
  Master.WriteEeprom(1, 0x02);
  Master.Write(0, 0x00);
  Master.Erase();
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Target->Eeprom()[0], 0x01);
  EXPECT_EQ(Target->Eeprom()[1], 0xFF);
  EXPECT_EQ(Target->Flash()[0], 0xFF);
  EXPECT_EQ(Target->EraseCount(), 0);
}

TEST_F(Eeprom, ALongerWriteTimeKeepsTheBytePolling) {
  Target->SetWriteTime(3 * WriteMicros);
  Start();
  Master.WriteEeprom(9, 0x3C);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.ReadEeprom(9), 0x80);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.ReadEeprom(9), 0x7F);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.ReadEeprom(9), 0x3C);
}

TEST_F(Eeprom, AWornByteKeepsItsStuckBitsLowThroughWritesAndErases) {
  Target->SetEepromStuckLow(5, 0x10);
  EXPECT_EQ(Target->Eeprom()[5], 0xEF);
  Start();
  Master.WriteEeprom(5, 0x3C);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.ReadEeprom(5), 0x2C);
  Master.Erase();
  Clock.Advance(EraseMicros);
  EXPECT_EQ(Master.ReadEeprom(5), 0xEF);
  EXPECT_EQ(Master.ReadEeprom(4), 0xFF);
}

TEST_F(Eeprom, SetEepromLoadsFromTheStartAndFillsTheRest) {
  Target->SetEeprom(std::vector<std::uint8_t>(600, 0x00));
  Target->SetEeprom({0x01, 0x02});
  EXPECT_EQ(Target->Eeprom().size(), 512u);
  EXPECT_EQ(Target->Eeprom()[1], 0x02);
  EXPECT_EQ(Target->Eeprom()[2], 0xFF);
  EXPECT_EQ(Target->Eeprom()[511], 0xFF);
}

}  // namespace
