#include "engine/procedures/instructions.h"
#include "engine/links/spi_link.h"

#include "tests/support/engine_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

namespace {
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<std::uint8_t>;

// Port calls of one byte exchange and of one word of write and verify.
constexpr std::uint64_t OpsPerExchange = 32;
constexpr std::uint64_t OpsPerWord = 16 * OpsPerExchange;

class InstructionsTest : public TEngineTest {
protected:
  // Fills words 0..last of the image with a pattern and sets the highest
  // word address to `last`.
  void FillImage(std::int32_t last) {
    for (std::int32_t w = 0; w <= last; ++w) {
      Engine.FlashImage[2 * static_cast<std::size_t>(w)] = static_cast<std::uint8_t>(w * 7 + 1);
      Engine.FlashImage[2 * static_cast<std::size_t>(w) + 1] = static_cast<std::uint8_t>(w * 3 + 0x40);
    }
    Engine.HighestWordAddress = last;
  }

  Bytes LastSent(std::size_t count) const {
    const Bytes all = SentBytes();
    return Bytes(all.end() - static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end());
  }
};

TEST_F(InstructionsTest, ProgrammingEnableSendsItsFourBytesAndPacksTheAnswer) {
  AttachTarget(TAvrPart::AT90S8515);
  OpenPort();
  TargetLineLevel(Port, Clock, false);
  TargetLineLevel(Port, Clock, true);
  Backend.SetLogging(true);

  const std::uint32_t response = ProgrammingEnable(Link);

  EXPECT_THAT(SentBytes(), ElementsAre(0xAC, 0x53, 0x00, 0x00));
  // The controller echoes the second byte during the third.
  EXPECT_EQ(response & 0xFF00u, 0x5300u);
  EXPECT_EQ(response & 0x00FF0000u, 0x00AC0000u);
}

TEST_F(InstructionsTest, WithoutAControllerEnableAndSignatureReadAllOnes) {
  Attach(std::make_shared<TFixedLines>());
  OpenPort();
  EXPECT_EQ(ProgrammingEnable(Link), 0xFFFFFFFFu);
  EXPECT_EQ(ReadSignature(Link), 0xFFFFFFu);
}

TEST_F(InstructionsTest, SignatureReadAsksForTheThreeBytesInTurn) {
  AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();

  EXPECT_EQ(ReadSignature(Link), 0x1E9301u);
  EXPECT_THAT(SentBytes(), ElementsAre(0x30, 0x00, 0x00, 0x00, 0x30, 0x00, 0x01, 0x00, 0x30, 0x00, 0x02, 0x00));
}

TEST_F(InstructionsTest, ALockedControllerAnswersTheEchoSignature) {
  AttachTarget(TAvrPart::AT90S8515, TAvrLock::UntilErase);
  EnterProgrammingMode();
  EXPECT_EQ(ReadSignature(Link), TBupdate::LockedSignature);
}

TEST_F(InstructionsTest, ChipEraseShowsItsTextAroundTheInstructionAndWaits) {
  TAvrTarget& target = AttachTarget(TAvrPart::AT90S8515, TAvrLock::UntilErase);
  EnterProgrammingMode();
  Observer.Trace.clear();
  std::uint64_t opsAtPump = 0;
  Observer.OnProcessMessages = [&] { opsAtPump = Backend.OperationCount(); };
  const std::uint64_t opsBefore = Backend.OperationCount();
  const std::int64_t sleptBefore = Clock.SleptMicros();

  ChipErase(Engine, Link);

  EXPECT_THAT(SentBytes(), ElementsAre(0xAC, 0x80, 0x00, 0x00));
  EXPECT_THAT(Observer.Shown(), ElementsAre("status:Erasing Controller...", "pump", "status:"));
  EXPECT_EQ(opsAtPump, opsBefore) << "the text is pumped onto the screen before the instruction";
  EXPECT_EQ(Clock.SleptMicros() - sleptBefore, 100'000);
  const std::vector<TSimOp> log = LinkOps();
  ASSERT_FALSE(log.empty());
  EXPECT_GE(Observer.StatusTimes.back() - log.back().TimeMicros, 100'000) << "the text stays for the whole wait";
  EXPECT_EQ(target.EraseCount(), 1);
  EXPECT_FALSE(target.Locked());
}

TEST_F(InstructionsTest, ASingleWordImageWritesAndReadsBackOneWord) {
  TAvrTarget& target = AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();
  Engine.FlashImage[0] = 0x12;
  Engine.FlashImage[1] = 0xC0;
  Engine.HighestWordAddress = 0;
  const std::int64_t sleptBefore = Clock.SleptMicros();

  EXPECT_TRUE(WriteAndVerify(Engine, Link).Ok());

  EXPECT_THAT(SentBytes(), ElementsAre(0x40, 0x00, 0x00, 0x12, 0x20, 0x00, 0x00, 0x00,  //
                                       0x48, 0x00, 0x00, 0xC0, 0x28, 0x00, 0x00, 0x00));
  EXPECT_THAT(Observer.GaugeMaxima, ElementsAre(0));
  EXPECT_THAT(Observer.GaugePositions, ElementsAre(0));
  EXPECT_EQ(Observer.Pumps, 1);
  EXPECT_THAT(Observer.StatusTexts, ElementsAre("Writing program memory..."));
  EXPECT_EQ(Clock.SleptMicros() - sleptBefore, 10'000);
  EXPECT_EQ(target.Flash()[0], 0x12);
  EXPECT_EQ(target.Flash()[1], 0xC0);
}

TEST_F(InstructionsTest, EachWrittenByteIsFollowedByFiveMillisecondsBeforeItsRead) {
  AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();
  FillImage(0);

  ASSERT_TRUE(WriteAndVerify(Engine, Link).Ok());

  // Each instruction is 32 port calls; the write ends with call 31 and its
  // read begins at call 32, for the low and then for the high byte.
  const std::vector<TSimOp> log = LinkOps();
  ASSERT_EQ(log.size(), OpsPerWord);
  for (std::size_t writeEnd : {4 * OpsPerExchange - 1, 12 * OpsPerExchange - 1})
    EXPECT_GE(log[writeEnd + 1].TimeMicros - log[writeEnd].TimeMicros, 5'000) << "after call " << writeEnd;
}

TEST_F(InstructionsTest, TheWordAddressGoesOutHighByteThenLowByte) {
  AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();
  FillImage(0x0123);

  ASSERT_TRUE(WriteAndVerify(Engine, Link).Ok());

  const std::uint8_t lo = Engine.FlashImage[2 * 0x0123];
  const std::uint8_t hi = Engine.FlashImage[2 * 0x0123 + 1];
  EXPECT_THAT(LastSent(16), ElementsAre(0x40, 0x01, 0x23, lo, 0x20, 0x01, 0x23, 0x00,  //
                                        0x48, 0x01, 0x23, hi, 0x28, 0x01, 0x23, 0x00));
}

TEST_F(InstructionsTest, TheGaugeRunsFromZeroToTheLastWordWithOnePumpBeforeEachWord) {
  TAvrTarget& target = AttachTarget(TAvrPart::AT90S4414);
  EnterProgrammingMode();
  constexpr std::int32_t last = 40;
  FillImage(last);
  // Bytes sent before each pump: the line notifications that a pump runs
  // read the status as well, so the port calls are not counted directly.
  std::vector<std::size_t> bytesAtPumps;
  Observer.OnProcessMessages = [&] { bytesAtPumps.push_back(SentBytes().size()); };
  Observer.Trace.clear();

  ASSERT_TRUE(WriteAndVerify(Engine, Link).Ok());

  std::vector<std::string> expected{"gaugemax:40", "status:Writing program memory..."};
  std::vector<std::size_t> expectedBytes;
  for (int w = 0; w <= last; ++w) {
    expected.insert(expected.end(), {"gauge:" + std::to_string(w), "pump"});
    expectedBytes.push_back(static_cast<std::size_t>(w) * 16);
  }
  EXPECT_THAT(Observer.Shown(), ElementsAreArray(expected));
  EXPECT_THAT(bytesAtPumps, ElementsAreArray(expectedBytes));
  const std::vector<std::uint8_t>& flash = target.Flash();
  EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + 2 * (last + 1), Engine.FlashImage.begin()));
}

TEST_F(InstructionsTest, WordsTheFileNeverSetAreWrittenAsErasedFlash) {
  TAvrTarget& target = AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();
  Engine.FlashImage.fill(0xFF);
  Engine.FlashImage[2 * 3] = 0x00;
  Engine.FlashImage[2 * 3 + 1] = 0x11;
  Engine.HighestWordAddress = 3;

  ASSERT_TRUE(WriteAndVerify(Engine, Link).Ok());

  const Bytes sent = SentBytes();
  ASSERT_EQ(sent.size(), 4u * 16u);
  for (std::size_t w = 0; w < 3; ++w) {
    EXPECT_EQ(sent[w * 16 + 3], 0xFF) << "low byte of word " << w;
    EXPECT_EQ(sent[w * 16 + 11], 0xFF) << "high byte of word " << w;
  }
  EXPECT_EQ(target.Flash()[6], 0x00);
  EXPECT_EQ(target.Flash()[7], 0x11);
}

struct TMismatchCase {
  const char* Name;
  bool HighByte;          // which byte of the word has the stuck bit
  Bytes LastInstruction;  // the last one sent
};

class WriteMismatchTest : public InstructionsTest, public ::testing::WithParamInterface<TMismatchCase> {};

TEST_P(WriteMismatchTest, StopsAtTheFirstByteThatReadsBackDifferent) {
  TAvrTarget& target = AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();
  constexpr std::uint32_t failing = 0x0105;
  FillImage(0x0110);
  const std::size_t byteIndex = 2 * failing + (GetParam().HighByte ? 1 : 0);
  Engine.FlashImage[byteIndex] = 0xFF;
  target.SetStuckLow(byteIndex, 0x10);

  EXPECT_FALSE(WriteAndVerify(Engine, Link).Ok());

  EXPECT_EQ(Observer.GaugeProgress, static_cast<int>(failing));
  EXPECT_EQ(Observer.Status, "Writing program memory...");
  EXPECT_THAT(LastSent(4), ElementsAreArray(GetParam().LastInstruction));
  const std::vector<std::uint8_t>& flash = target.Flash();
  if (GetParam().HighByte) {
    EXPECT_EQ(flash[2 * failing], Engine.FlashImage[2 * failing]) << "the low byte was written first";
  } else {
    EXPECT_EQ(flash[2 * failing + 1], 0xFF) << "the high byte stays unwritten";
  }
  EXPECT_EQ(flash[2 * (failing + 1)], 0xFF) << "no later word is written";
}

INSTANTIATE_TEST_SUITE_P(Bytes, WriteMismatchTest,
                         ::testing::Values(TMismatchCase{"LowByte", false, {0x20, 0x01, 0x05, 0x00}},
                                           TMismatchCase{"HighByte", true, {0x28, 0x01, 0x05, 0x00}}),
                         [](const auto& info) { return std::string(info.param.Name); });
}  // namespace
