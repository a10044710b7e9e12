// How the simulated controller enters serial programming, frames its bytes and
// drives MISO.

#include "target_fixture.h"

namespace {

class ProgrammingMode : public ::testing::Test, public TTargetFixture {};

TEST_F(ProgrammingMode, EnableAfterSettlingEchoesTheSecondByteDuringTheThird) {
  Master.EnterProgramming();
  Clock.Advance(SettleMicros);
  const TInstruction answer = Master.Send({0xAC, 0x53, 0x00, 0x00});
  EXPECT_EQ(answer[1], 0xAC);
  EXPECT_EQ(answer[2], 0x53);
  EXPECT_EQ(answer[3], 0x00);
  EXPECT_EQ(Target->InstructionCount(), 1);
}

TEST_F(ProgrammingMode, EveryByteComesBackDuringTheNext) {
  Start();
  const TInstruction answer = Master.Send({0xA5, 0x3C, 0x81, 0x7E});  // no such instruction
  EXPECT_EQ(answer[1], 0xA5);
  EXPECT_EQ(answer[2], 0x3C);
  EXPECT_EQ(answer[3], 0x81);
  EXPECT_EQ(Master.Exchange(0x00), 0x7E);
}

TEST_F(ProgrammingMode, MisoIsNotDrivenUntilResetHasBeenLowForTheSettleTime) {
  Master.EnterProgramming();
  Clock.Advance(SettleMicros - 1);
  EXPECT_FALSE(Target->Miso().has_value());
  EXPECT_FALSE(Cts());
  Clock.Advance(1);
  EXPECT_TRUE(Target->Miso().has_value());
}

TEST_F(ProgrammingMode, EnableBeforeTheSettleTimeIsIgnored) {
  Master.EnterProgramming();
  Clock.Advance(SettleMicros / 2);
  EXPECT_EQ(Master.Send({0xAC, 0x53, 0x00, 0x00}), (TInstruction{0xFF, 0xFF, 0xFF, 0xFF}));
  Clock.Advance(SettleMicros);
  // Not enabled: the signature read is only echoed.
  EXPECT_EQ(Master.Signature(1), 0x01);
  EXPECT_EQ(Target->InstructionCount(), 0);

  EXPECT_EQ(Master.Enable(), 0x53);
  EXPECT_EQ(Master.Signature(1), 0x93);
}

// The last rising edge of an instruction comes half a bit after its 31st bit.
constexpr std::int64_t InstructionMicros = 31 * 2 * TSpiMaster::HalfBitMicros + TSpiMaster::HalfBitMicros;

TEST_F(ProgrammingMode, EnableThatEndsJustBeforeTheSettleTimeIsIgnored) {
  Master.EnterProgramming();
  Clock.Advance(SettleMicros - InstructionMicros - 1);
  Master.Send({0xAC, 0x53, 0x00, 0x00});
  EXPECT_EQ(Master.Signature(0), 0x00);
  EXPECT_EQ(Target->InstructionCount(), 0);
}

TEST_F(ProgrammingMode, EnableThatEndsAtTheSettleTimeIsTaken) {
  Master.EnterProgramming();
  Clock.Advance(SettleMicros - InstructionMicros);
  Master.Send({0xAC, 0x53, 0x00, 0x00});
  EXPECT_EQ(Master.Signature(0), 0x1E);
}

TEST_F(ProgrammingMode, SckHighAsResetFallsKeepsThePartOutOfProgramming) {
  Backend.SetBreak(true);
  Backend.SetRTS(false);  // SCK high
  Backend.SetBreak(false);
  Backend.SetRTS(true);
  Clock.Advance(SettleMicros);
  EXPECT_FALSE(Target->Miso().has_value());
  EXPECT_EQ(Master.Send({0xAC, 0x53, 0x00, 0x00}), (TInstruction{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Target->InstructionCount(), 0);
}

TEST_F(ProgrammingMode, OpeningThePortAloneDoesNotStartProgramming) {
  // After opening, break is clear (RESET low) but DTR and RTS are clear too,
  // so SCK was high when RESET went low.
  Clock.Advance(SettleMicros);
  EXPECT_FALSE(Target->Miso().has_value());
}

TEST_F(ProgrammingMode, ResetHighStopsDrivingMisoAndEndsProgramming) {
  Start();
  Backend.SetBreak(true);
  EXPECT_FALSE(Target->Miso().has_value());
  EXPECT_FALSE(Cts());
  EXPECT_EQ(Master.Send({0x30, 0x00, 0x00, 0x00}), (TInstruction{0xFF, 0xFF, 0xFF, 0xFF}));

  // A new reset needs a new enable: without it reads are only echoed.
  Backend.SetBreak(false);
  Clock.Advance(SettleMicros);
  EXPECT_EQ(Master.Signature(2), 0x02);
  EXPECT_EQ(Master.Enable(), 0x53);
  EXPECT_EQ(Master.Signature(2), 0x01);
}

TEST_F(ProgrammingMode, NewResetRestartsTheByteFraming) {
  Master.EnterProgramming();
  Clock.Advance(SettleMicros);
  Master.Exchange(0xAC);  // a stray byte, then a reset
  Backend.SetBreak(true);
  Backend.SetBreak(false);
  Clock.Advance(SettleMicros);
  EXPECT_EQ(Master.Enable(), 0x53);
  EXPECT_EQ(Master.Signature(0), 0x1E);
}

TEST_F(ProgrammingMode, OneStrayClockPulseMisframesEveryInstruction) {
  Master.EnterProgramming();
  Clock.Advance(SettleMicros);
  Backend.SetRTS(false);  // one extra clock pulse
  Backend.SetRTS(true);
  // The shift register still echoes with a delay of eight bits, but the
  // bytes it frames are not the ones sent, so the enable is not taken.
  Master.Enable();
  EXPECT_EQ(Target->InstructionCount(), 0);
  EXPECT_NE(Master.Signature(0), 0x1E);
}

TEST_F(ProgrammingMode, MosiIsTakenOnTheRisingEdge) {
  Master.EnterProgramming();
  Clock.Advance(SettleMicros);
  // DTR flips to the opposite bit while SCK is high; the part must still see
  // the bit that was there at the rising edge.
  for (std::uint8_t byte : {0xAC, 0x53, 0x00, 0x00}) Master.Exchange(byte, true);
  EXPECT_EQ(Target->InstructionCount(), 1);
}

TEST_F(ProgrammingMode, MisoChangesOnlyOnTheFallingEdge) {
  Start();
  Master.Exchange(0x80);
  // Bit 7 of the echo (1) shows on MISO; clocking in a 0 on the rising edge
  // must not move it.
  EXPECT_EQ(Target->Miso(), std::optional<bool>(true));
  Backend.SetDTR(true);
  Clock.Advance(TSpiMaster::HalfBitMicros);
  Backend.SetRTS(false);
  EXPECT_EQ(Target->Miso(), std::optional<bool>(true));
  Clock.Advance(TSpiMaster::HalfBitMicros);
  Backend.SetRTS(true);
  EXPECT_EQ(Target->Miso(), std::optional<bool>(false));
}

}  // namespace
