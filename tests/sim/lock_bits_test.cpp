// The simulated controller's lock bits: what each mode refuses, how they
// are written and read back, and that only the chip erase clears them.

#include "target_fixture.h"

namespace {

constexpr std::int64_t WriteMicros = TAvrTarget::WriteBusyMicros;
constexpr std::int64_t EraseMicros = TAvrTarget::EraseBusyMicros;

struct TLockCase {
  const char* Name;
  bool Lock1;
  bool Lock2;
  int Mode;
  bool ReadsAnswered;
};

const TLockCase LockCases[] = {
    {"Mode2ByLockBit1", true, false, 2, true},
    {"Mode2ByLockBit2", false, true, 2, true},
    {"Mode3", true, true, 3, false},
};

void PrintTo(const TLockCase& c, std::ostream* os) { *os << c.Name; }

// A 90S8515 with flash and EEPROM contents, its lock bits written.
class LockMode : public ::testing::TestWithParam<TLockCase>, public TTargetFixture {
protected:
  void SetUp() override {
    Target->SetFlash({0x12, 0x34});
    Target->SetEeprom({0x56, 0x78});
    Start();
    Master.WriteLockBits(GetParam().Lock1, GetParam().Lock2);
    Clock.Advance(WriteMicros);
  }
};

TEST_P(LockMode, IsTheDataSheetsMode) {
  EXPECT_EQ(Target->LockMode(), GetParam().Mode);
  EXPECT_EQ(Target->Locked(), !GetParam().ReadsAnswered);
}

TEST_P(LockMode, RefusesEveryFlashAndEepromWrite) {
  Master.Write(2, 0x00);
  Clock.Advance(WriteMicros);
  Master.WriteEeprom(2, 0x00);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Target->Flash()[2], 0xFF);
  EXPECT_EQ(Target->Eeprom()[2], 0xFF);
}

TEST_P(LockMode, AnswersReadsOnlyBelowMode3) {
  if (GetParam().ReadsAnswered) {
    EXPECT_EQ(Master.Read(1), 0x34);
    EXPECT_EQ(Master.ReadEeprom(1), 0x78);
    EXPECT_EQ(Master.Signature(0), 0x1E);
  } else {
    // The echo of the third byte: the address, or the signature index.
    EXPECT_EQ(Master.Read(1), 0x00);
    EXPECT_EQ(Master.ReadEeprom(1), 0x01);
    EXPECT_EQ(Master.Signature(0), 0x00);
    EXPECT_EQ(Master.Signature(1), 0x01);
  }
}

TEST_P(LockMode, OnlyTheChipEraseClearsItWithFlashAndEeprom) {
  Master.WriteLockBits(false, false);  // a 1 does not unprogram
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Target->LockMode(), GetParam().Mode);
  Master.Erase();
  Clock.Advance(EraseMicros);
  EXPECT_EQ(Target->LockMode(), 1);
  EXPECT_EQ(Target->Flash()[0], 0xFF);
  EXPECT_EQ(Target->Eeprom()[0], 0xFF);
  Master.WriteEeprom(0, 0x9A);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.ReadEeprom(0), 0x9A);
}

INSTANTIATE_TEST_SUITE_P(LockBits, LockMode, ::testing::ValuesIn(LockCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class LockBits : public ::testing::Test {};

TEST_F(LockBits, AreWrittenOnlyAfterEnableAndOnlyWhenThePartIsIdle) {
  TTargetFixture sim;
  sim.Master.EnterProgramming();
  sim.Clock.Advance(2 * TTargetFixture::SettleMicros);
  sim.Master.WriteLockBits(true, true);
  EXPECT_EQ(sim.Target->LockMode(), 1);

  ASSERT_EQ(sim.Master.Enable(), 0x53);
  sim.Master.Write(0, 0x00);
  sim.Master.WriteLockBits(true, true);  // lost: the flash write is still in progress
  EXPECT_EQ(sim.Target->LockMode(), 1);
}

// Read Lock and Fuse Bits: lock bit 1 in bit 7, lock bit 2 in bit 6, SPIEN
// programmed in bit 5, FSTRT unprogrammed in bit 0.
TEST_F(LockBits, ThePartsWithTheInstructionReadThemInEveryMode) {
  for (TAvrPart part : {TAvrPart::AT90S4434, TAvrPart::AT90S8535}) {
    TTargetFixture sim(part);
    sim.Start();
    EXPECT_EQ(sim.Master.ReadLockAndFuses(), 0xDF);
    sim.Master.WriteLockBits(true, false);
    sim.Clock.Advance(WriteMicros);
    EXPECT_EQ(sim.Master.ReadLockAndFuses(), 0x5F);
    sim.Master.WriteLockBits(true, true);
    sim.Clock.Advance(WriteMicros);
    EXPECT_EQ(sim.Master.ReadLockAndFuses(), 0x1F);
  }
}

TEST_F(LockBits, ThePartsWithoutTheInstructionEchoIt) {
  for (TAvrPart part : {TAvrPart::AT90S4414, TAvrPart::AT90S8515}) {
    TTargetFixture sim(part);
    sim.Start();
    EXPECT_EQ(sim.Master.Send({0x58, 0x00, 0x07, 0x00})[3], 0x07);
  }
}

TEST_F(LockBits, APartLockedForEverKeepsItsEepromThroughAnErase) {
  TTargetFixture sim(TAvrPart::AT90S8515, TAvrLock::Forever);
  sim.Target->SetEeprom({0x42});
  sim.Start();
  sim.Master.Erase();
  sim.Clock.Advance(EraseMicros);
  EXPECT_EQ(sim.Target->LockMode(), 3);
  EXPECT_EQ(sim.Target->Eeprom()[0], 0x42);
}

TEST_F(LockBits, APartLockedUntilEraseIsInMode3) {
  TTargetFixture sim(TAvrPart::AT90S8535, TAvrLock::UntilErase);
  sim.Start();
  EXPECT_EQ(sim.Target->LockMode(), 3);
  EXPECT_EQ(sim.Master.ReadLockAndFuses(), 0x1F);
}

}  // namespace
