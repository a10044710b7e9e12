// What the simulated controller answers and stores: signatures, lock, erase,
// program-memory writes and reads.

#include "target_fixture.h"

namespace {

constexpr std::int64_t WriteMicros = TAvrTarget::WriteBusyMicros;
constexpr std::int64_t EraseMicros = TAvrTarget::EraseBusyMicros;

struct TPartCase {
  TAvrPart Part;
  const char* Name;
  std::array<std::uint8_t, 3> Signature;
  int FlashWords;
  std::uint8_t PollValue;
};

const TPartCase PartCases[] = {
    {TAvrPart::AT90S4414, "90S4414", {0x1E, 0x92, 0x01}, 2048, 0x7F},
    {TAvrPart::AT90S4434, "90S4434", {0x1E, 0x92, 0x02}, 2048, 0xFF},
    {TAvrPart::AT90S8515, "90S8515", {0x1E, 0x93, 0x01}, 4096, 0x7F},
    {TAvrPart::AT90S8535, "90S8535", {0x1E, 0x93, 0x03}, 4096, 0xFF},
    {TAvrPart::AT90S2313, "90S2313", {0x1E, 0x91, 0x01}, 1024, 0x7F},
};

void PrintTo(const TPartCase& c, std::ostream* os) { *os << c.Name; }

class EachPart : public ::testing::TestWithParam<TPartCase> {
protected:
  TTargetFixture Sim{GetParam().Part};
};

TEST_P(EachPart, DescribesItself) {
  const TAvrPartInfo& info = Sim.Target->Info();
  EXPECT_EQ(info.Name, GetParam().Name);
  EXPECT_EQ(info.Signature, GetParam().Signature);
  EXPECT_EQ(info.FlashWords, GetParam().FlashWords);
  EXPECT_EQ(info.PollValue, GetParam().PollValue);
  EXPECT_EQ(Sim.Target->Flash(), std::vector<std::uint8_t>(GetParam().FlashWords * 2, 0xFF));
}

TEST_P(EachPart, AnswersItsSignature) {
  Sim.Start();
  for (std::uint8_t i = 0; i < 3; ++i) EXPECT_EQ(Sim.Master.Signature(i), GetParam().Signature[i]) << int{i};
}

TEST_P(EachPart, ReadAfterTheWriteTimeGivesTheValue) {
  Sim.Start();
  Sim.Master.Write(0x0247, 0x5A);
  Sim.Clock.Advance(WriteMicros);
  EXPECT_EQ(Sim.Master.Read(0x0247), 0x5A);
}

TEST_P(EachPart, ReadOfTheCellStillBeingWrittenGivesThePollValue) {
  Sim.Start();
  Sim.Master.Write(0x0246, 0x5A);
  EXPECT_EQ(Sim.Master.Read(0x0246), GetParam().PollValue);
  Sim.Clock.Advance(WriteMicros);
  EXPECT_EQ(Sim.Master.Read(0x0246), 0x5A);
}

TEST_P(EachPart, AddressesWrapAtTheFlashSize) {
  Sim.Start();
  const std::uint32_t words = static_cast<std::uint32_t>(GetParam().FlashWords);
  const std::uint32_t byteIndex = 2 * 5 + 1;  // high byte of word 5
  Sim.Master.Write(2 * words + byteIndex, 0x12);
  Sim.Clock.Advance(WriteMicros);
  EXPECT_EQ(Sim.Target->Flash()[byteIndex], 0x12);
  EXPECT_EQ(Sim.Master.Read(byteIndex), 0x12);
  EXPECT_EQ(Sim.Master.Read(2 * 3 * words + byteIndex), 0x12);
}

INSTANTIATE_TEST_SUITE_P(Parts, EachPart, ::testing::ValuesIn(PartCases),
                         [](const auto& info) { return std::string("AT") + info.param.Name; });

class Flash : public ::testing::Test, public TTargetFixture {};

TEST_F(Flash, WritesAndReadsTheLowAndHighByteOfAWord) {
  Start();
  Master.Write(2 * 0x123, 0x34);
  Clock.Advance(WriteMicros);
  Master.Write(2 * 0x123 + 1, 0x12);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Target->Flash()[2 * 0x123], 0x34);
  EXPECT_EQ(Target->Flash()[2 * 0x123 + 1], 0x12);
  EXPECT_EQ(Master.Read(2 * 0x123), 0x34);
  EXPECT_EQ(Master.Read(2 * 0x123 + 1), 0x12);
}

TEST_F(Flash, AWriteCanOnlyClearBits) {
  Start();
  Master.Write(8, 0xF0);
  Clock.Advance(WriteMicros);
  Master.Write(8, 0x3C);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.Read(8), 0x30);
}

TEST_F(Flash, OnlyTheCellBeingWrittenIsBusy) {
  Start();
  Master.Write(8, 0x00);
  Clock.Advance(WriteMicros);
  Master.Write(9, 0x11);
  EXPECT_EQ(Master.Read(8), 0x00);
  EXPECT_EQ(Master.Read(9), 0x7F);
}

TEST_F(Flash, AWriteDuringAnotherWriteIsLost) {
  Start();
  Master.Write(8, 0x0F);
  Master.Write(10, 0x0F);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.Read(10), 0xFF);
  EXPECT_EQ(Target->Flash()[10], 0xFF);
}

// Which writes a busy part refuses is set per test: here only values below
// 0x80; a write it takes starts anew.
TEST_F(Flash, ATestSetsWhichWritesTheBusyPartRefuses) {
  Target->SetRefusedWhileBusy([](std::uint8_t value) { return value < 0x80; });
  Start();
  Master.Write(8, 0x0F);
  Master.Write(10, 0x0F);
  Master.Write(12, 0xA5);
  EXPECT_EQ(Target->Flash()[10], 0xFF);
  EXPECT_EQ(Target->Flash()[12], 0xA5);
  EXPECT_EQ(Master.Read(12), 0x7F);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.Read(12), 0xA5);
}

TEST_F(Flash, NothingIsWrittenWithoutEnable) {
  Master.EnterProgramming();
  Clock.Advance(2 * TTargetFixture::SettleMicros);
  Master.Write(0, 0x00);
  Master.Erase();
  EXPECT_EQ(Target->Flash()[0], 0xFF);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(Target->InstructionCount(), 0);
}

TEST_F(Flash, EraseSetsEveryCellAndKeepsThePartBusy) {
  Target->SetFlash({0x00, 0x11, 0x22});
  Start();
  Master.Erase();
  EXPECT_EQ(Target->EraseCount(), 1);
  EXPECT_EQ(Target->Flash(), std::vector<std::uint8_t>(2 * 4096, 0xFF));

  Clock.Advance(EraseMicros - 1000);
  Master.Write(4, 0x00);  // lost
  Clock.Advance(1000);
  Master.Write(6, 0x00);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.Read(4), 0xFF);
  EXPECT_EQ(Master.Read(6), 0x00);
}

TEST_F(Flash, InstructionsDuringTheEraseAreLost) {
  Target->SetFlash({0x00, 0x11});
  Start();
  Master.Erase();
  const int taken = Target->InstructionCount();
  // Not an answer: the read's own address byte comes back.
  EXPECT_EQ(Master.Read(2 * 0x42), 0x42);
  EXPECT_EQ(Master.Enable(), 0x53);  // echoed, but lost as well
  EXPECT_EQ(Target->InstructionCount(), taken);
  Clock.Advance(EraseMicros);
  EXPECT_EQ(Master.Read(2 * 0x42), 0xFF);
}

TEST_F(Flash, StuckBitsReadZeroWhateverIsWrittenOrErased) {
  Target->SetStuckLow(14, 0x81);
  EXPECT_EQ(Target->Flash()[14], 0x7E);
  Start();
  Master.Erase();
  Clock.Advance(EraseMicros);
  EXPECT_EQ(Master.Read(14), 0x7E);
  Master.Write(14, 0xF5);
  Clock.Advance(WriteMicros);
  EXPECT_EQ(Master.Read(14), 0x74);
  Target->SetFlash({});
  EXPECT_EQ(Target->Flash()[14], 0x7E);
}

TEST_F(Flash, SetFlashLoadsFromTheStartAndFillsTheRest) {
  Target->SetFlash({0x01, 0x02, 0x03});
  Start();
  EXPECT_EQ(Master.Read(0), 0x01);
  EXPECT_EQ(Master.Read(1), 0x02);
  EXPECT_EQ(Master.Read(2), 0x03);
  EXPECT_EQ(Master.Read(3), 0xFF);
}

class Locked : public ::testing::Test {};

TEST_F(Locked, SignatureIsTheEchoUntilAnErase) {
  TTargetFixture sim(TAvrPart::AT90S8535, TAvrLock::UntilErase);
  EXPECT_TRUE(sim.Target->Locked());
  sim.Start();
  EXPECT_EQ(sim.Master.Signature(0), 0x00);
  EXPECT_EQ(sim.Master.Signature(1), 0x01);
  EXPECT_EQ(sim.Master.Signature(2), 0x02);

  sim.Master.Erase();
  sim.Clock.Advance(EraseMicros);
  EXPECT_FALSE(sim.Target->Locked());
  // No new reset or enable is needed after the erase.
  EXPECT_EQ(sim.Master.Signature(2), 0x03);
}

TEST_F(Locked, ProgramReadsAreEchoedAndWritesRefused) {
  TTargetFixture sim(TAvrPart::AT90S8515, TAvrLock::UntilErase);
  sim.Target->SetFlash({0x00, 0x00, 0x00, 0x00});
  sim.Start();
  EXPECT_EQ(sim.Master.Read(2 * 0x01), 0x01);
  sim.Master.Write(5, 0x00);
  sim.Clock.Advance(WriteMicros);
  EXPECT_EQ(sim.Target->Flash()[5], 0xFF);
}

TEST_F(Locked, LockedForEverKeepsItsLockAndItsFlashThroughAnErase) {
  TTargetFixture sim(TAvrPart::AT90S4414, TAvrLock::Forever);
  sim.Target->SetFlash({0x00, 0x12, 0x7F});
  const std::vector<std::uint8_t> flash = sim.Target->Flash();
  sim.Start();
  sim.Master.Erase();
  sim.Clock.Advance(EraseMicros);
  EXPECT_TRUE(sim.Target->Locked());
  EXPECT_EQ(sim.Target->EraseCount(), 1);
  EXPECT_EQ(sim.Target->Flash(), flash);
  EXPECT_EQ(sim.Target->Flash()[0], 0x00);
  EXPECT_EQ(sim.Master.Signature(0), 0x00);
  EXPECT_EQ(sim.Master.Signature(1), 0x01);
  EXPECT_EQ(sim.Master.Signature(2), 0x02);
}

}  // namespace
