// The ATmega successors' EEPROM, chip erase, lock bits, fuses and
// calibration bytes.

#include "mega_parts.h"

namespace {

constexpr std::uint8_t EesaveBit = 0x08;  // high fuse bit 3

class MegaMemory : public MegaPart {
protected:
  std::uint32_t LastEeprom() const { return static_cast<std::uint32_t>(GetParam().EepromBytes - 1); }
};

TEST_P(MegaMemory, EepromBytesReadFFForTheWholeWriteTime) {
  Sim.Target->SetEeprom({0x33});
  Sim.Master.WriteEeprom(LastEeprom(), 0x5A);
  EXPECT_EQ(Sim.Master.ReadEeprom(LastEeprom()), 0xFF);
  EXPECT_EQ(Sim.Master.ReadEeprom(0), 0x33);  // another byte, answered
  Sim.Clock.Advance(MegaEepromMicros - 1'500);
  EXPECT_EQ(Sim.Master.ReadEeprom(LastEeprom()), 0xFF);
  Sim.Clock.Advance(1'500);
  EXPECT_EQ(Sim.Master.ReadEeprom(LastEeprom()), 0x5A);
  EXPECT_EQ(Sim.Target->Eeprom()[LastEeprom()], 0x5A);
  EXPECT_EQ(Sim.Target->Eeprom().size(), static_cast<std::size_t>(GetParam().EepromBytes));
}

TEST_P(MegaMemory, EveryEepromAddressBitUpToTheSizeIsDecoded) {
  const std::uint32_t half = static_cast<std::uint32_t>(GetParam().EepromBytes / 2);
  Sim.Master.WriteEeprom(half + 1, 0x11);
  Sim.Clock.Advance(MegaEepromMicros);
  EXPECT_EQ(Sim.Master.ReadEeprom(1), 0xFF);
  EXPECT_EQ(Sim.Master.ReadEeprom(half + 1), 0x11);
}

TEST_P(MegaMemory, AnEepromWriteWhileBusyIsRefusedAndCounted) {
  Sim.Master.WriteEeprom(0, 0x01);
  Sim.Master.WriteEeprom(1, 0x02);
  Sim.Clock.Advance(MegaEepromMicros);
  EXPECT_EQ(Sim.Target->Eeprom()[1], 0xFF);
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::WhileBusy), 1);
}

TEST_P(MegaMemory, TheChipEraseClearsFlashEepromAndLockAndKeepsThePartBusy) {
  Sim.Target->SetFlash({0x00, 0x00});
  Sim.Target->SetEeprom({0x00, 0x00});
  Sim.Master.WriteMegaLockBits(0xFC);
  Sim.Clock.Advance(FuseMicros);
  Sim.Master.Erase();
  EXPECT_EQ(Sim.Target->EraseCount(), 1);
  EXPECT_EQ(Sim.Target->LockMode(), 1);
  EXPECT_EQ(Sim.Target->Flash()[0], 0xFF);
  EXPECT_EQ(Sim.Target->Eeprom()[0], 0xFF);
  Sim.Clock.Advance(MegaEraseMicros - 1'000);
  Sim.Master.WriteEeprom(2, 0x00);  // lost and counted: tWD_ERASE is 9 ms
  EXPECT_EQ(Sim.Target->Misuses(TAvrMisuse::WhileBusy), 1);
  Sim.Clock.Advance(1'000);
  Sim.Master.WriteEeprom(3, 0x00);
  Sim.Clock.Advance(MegaEepromMicros);
  EXPECT_EQ(Sim.Target->Eeprom()[2], 0xFF);
  EXPECT_EQ(Sim.Target->Eeprom()[3], 0x00);
}

TEST_P(MegaMemory, TheChipEraseKeepsTheEepromWhileEesaveIsProgrammed) {
  const auto fuses = Sim.Target->Fuses();
  Sim.Target->SetFuses(fuses[0], static_cast<std::uint8_t>(fuses[1] & ~EesaveBit));
  Sim.Target->SetFlash({0x00});
  Sim.Target->SetEeprom({0x12, 0x34});
  Sim.Master.Erase();
  Sim.Clock.Advance(MegaEraseMicros);
  EXPECT_EQ(Sim.Master.Read(0), 0xFF);
  EXPECT_EQ(Sim.Master.ReadEeprom(1), 0x34);
}

TEST_P(MegaMemory, FusesAndCalibrationAreReadInEveryLockMode) {
  EXPECT_EQ(Sim.Target->Fuses(), (std::array<std::uint8_t, 2>{0xE1, GetParam().HighFuse}));
  Sim.Target->SetCalibration({0x10, 0x20, 0x30, 0x40});
  Sim.Master.WriteMegaLockBits(0xFC);
  Sim.Clock.Advance(FuseMicros);
  EXPECT_EQ(Sim.Master.ReadLowFuse(), 0xE1);
  EXPECT_EQ(Sim.Master.ReadHighFuse(), GetParam().HighFuse);
  for (std::uint8_t b = 0; b < 4; ++b) EXPECT_EQ(Sim.Master.Calibration(b), 0x10 * (b + 1)) << int{b};
}

TEST_P(MegaMemory, FuseWritesAreCountedTakenOrNot) {
  Sim.Master.WriteLowFuse(0xFF);
  Sim.Clock.Advance(FuseMicros);
  Sim.Master.WriteHighFuse(0xFF);  // SPIEN cannot be unprogrammed from here
  Sim.Clock.Advance(FuseMicros);
  EXPECT_EQ(Sim.Target->Fuses(), (std::array<std::uint8_t, 2>{0xFF, 0xDF}));
  EXPECT_EQ(Sim.Master.ReadHighFuse(), 0xDF);
  Sim.Master.WriteMegaLockBits(0xFE);
  Sim.Clock.Advance(FuseMicros);
  Sim.Master.WriteLowFuse(0x00);  // LB1 locks the fuses
  Sim.Clock.Advance(FuseMicros);
  EXPECT_EQ(Sim.Target->Fuses()[0], 0xFF);
  EXPECT_EQ(Sim.Target->FuseWrites(), 3);
}

INSTANTIATE_TEST_SUITE_P(Parts, MegaMemory, ::testing::ValuesIn(MegaCases), MegaTestName);

struct TMegaLockCase {
  const char* Name;
  std::uint8_t Written;  // the Write Lock Bits byte
  int Mode;
};

const TMegaLockCase MegaLockCases[] = {
    {"Mode2", 0xFE, 2},
    {"Mode3", 0xFC, 3},
};

void PrintTo(const TMegaLockCase& c, std::ostream* os) { *os << c.Name; }

// An ATmega8535 with flash and EEPROM contents, its lock bits written.
class MegaLockMode : public ::testing::TestWithParam<TMegaLockCase> {
protected:
  void SetUp() override {
    Sim.Target->SetFlash({0x12, 0x34});
    Sim.Target->SetEeprom({0x56, 0x78});
    Sim.Start();
    Sim.Master.WriteMegaLockBits(GetParam().Written);
    Sim.Clock.Advance(FuseMicros);
  }
  TTargetFixture Sim{TAvrPart::ATmega8535};
};

TEST_P(MegaLockMode, IsReadBackInTheWrittenForm) {
  EXPECT_EQ(Sim.Target->LockMode(), GetParam().Mode);
  EXPECT_EQ(Sim.Target->Locked(), GetParam().Mode == 3);
  EXPECT_EQ(Sim.Target->LockBits(), GetParam().Written);
  EXPECT_EQ(Sim.Master.ReadLockAndFuses(), GetParam().Written);
}

TEST_P(MegaLockMode, RefusesFlashAndEepromWrites) {
  Sim.Master.Write(4, 0x00);
  Sim.Master.WritePage(0);
  Sim.Clock.Advance(PageMicros);
  Sim.Master.WriteEeprom(2, 0x00);
  Sim.Clock.Advance(MegaEepromMicros);
  EXPECT_EQ(Sim.Target->Flash()[4], 0xFF);
  EXPECT_EQ(Sim.Target->Eeprom()[2], 0xFF);
  EXPECT_EQ(Sim.Target->Misuses(), 0);
}

TEST_P(MegaLockMode, BlocksReadsInMode3ButNeverTheSignature) {
  if (GetParam().Mode == 3) {
    EXPECT_EQ(Sim.Master.Read(1), 0x00);  // the echo of the address byte
    EXPECT_EQ(Sim.Master.ReadEeprom(1), 0x01);
  } else {
    EXPECT_EQ(Sim.Master.Read(1), 0x34);
    EXPECT_EQ(Sim.Master.ReadEeprom(1), 0x78);
  }
  for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(Sim.Master.Signature(i), MegaCases[1].Signature[i]) << int{i};
}

TEST_P(MegaLockMode, OnlyTheChipEraseClearsIt) {
  Sim.Master.WriteMegaLockBits(0xFF);  // a 1 does not unprogram
  Sim.Clock.Advance(FuseMicros);
  EXPECT_EQ(Sim.Target->LockMode(), GetParam().Mode);
  Sim.Master.Erase();
  Sim.Clock.Advance(MegaEraseMicros);
  EXPECT_EQ(Sim.Target->LockMode(), 1);
  EXPECT_EQ(Sim.Master.ReadLockAndFuses(), 0xFF);
  EXPECT_EQ(Sim.Master.Read(1), 0xFF);
}

INSTANTIATE_TEST_SUITE_P(LockBits, MegaLockMode, ::testing::ValuesIn(MegaLockCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MegaLock, TheConstructorsLockIsInTheMegaForm) {
  TTargetFixture locked(TAvrPart::ATmega32, TAvrLock::UntilErase);
  EXPECT_EQ(locked.Target->LockMode(), 3);
  EXPECT_EQ(locked.Target->LockBits(), 0xFC);
  TTargetFixture writes(TAvrPart::ATmega32, TAvrLock::WritesUntilErase);
  EXPECT_EQ(writes.Target->LockMode(), 2);
  writes.Target->SetLockBits(0x03);  // boot lock bits programmed, LB1 and LB2 not
  EXPECT_EQ(writes.Target->LockMode(), 1);
  EXPECT_EQ(writes.Target->LockBits(), 0xC3);
}

TEST(MegaLock, APartLockedForEverKeepsEverythingThroughAnErase) {
  TTargetFixture sim(TAvrPart::ATmega16, TAvrLock::Forever);
  sim.Target->SetEeprom({0x42});
  sim.Start();
  sim.Master.Erase();
  sim.Clock.Advance(MegaEraseMicros);
  EXPECT_EQ(sim.Target->LockMode(), 3);
  EXPECT_EQ(sim.Target->Eeprom()[0], 0x42);
  EXPECT_EQ(sim.Master.Signature(1), 0x94);
}

}  // namespace
