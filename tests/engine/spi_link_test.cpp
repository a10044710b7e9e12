/*
 * Exercises the serial-line SPI helpers against a simulated backend that logs each port call with
 * its virtual time. The fixture opens the port on a chosen board and then clears the log, so each
 * test compares only the calls of the step under test. `Describe` and `Described` turn that log
 * into short tokens such as "DTR+" or "CTS?", so a whole call sequence can be matched at once.
 * Parameterised suites check DTR for each bit sent, each CTS sample becoming one bit received, and
 * the two target line levels. Further tests check a closed port, a failure part way through an
 * exchange, and a link whose bit delay is removed.
 */
#include "engine/links/spi_link.h"

#include "engine/procedures/instructions.h"
#include "tests/support/engine_fixture.h"
#include "tests/engine/scripted_cts_board.h"

#include <gmock/gmock.h>

#include <bitset>
#include <string>

namespace {
using ::testing::ElementsAreArray;

class SpiLinkTest : public TEngineTest {
protected:
  // Opens the port on `board` and starts a fresh log.
  void StartOn(std::shared_ptr<TSimBoard> board) {
    // Logging is switched on and the log cleared only after `OpenPort`, so the line calls of the
    // opening never reach the log that tests compare.
    Attach(std::move(board));
    OpenPort();
    Backend.SetLogging(true);
    Backend.ClearLog();
  }
};

// A set value prints as "+" and a cleared one as "-". Any other kind, such as a purge or close,
// becomes "other", so an unexpected call still breaks a sequence match instead of being dropped.
std::string Describe(const TSimOp& op) {
  switch (op.Kind) {
    case TSimOpKind::SetDTR: return op.Value ? "DTR+" : "DTR-";
    case TSimOpKind::SetRTS: return op.Value ? "RTS+" : "RTS-";
    case TSimOpKind::SetBreak: return op.Value ? "BRK+" : "BRK-";
    case TSimOpKind::GetModemStatus: return "CTS?";
    default: return "other";
  }
}

std::vector<std::string> Described(const std::vector<TSimOp>& ops) {
  std::vector<std::string> out;
  for (const TSimOp& op : ops) out.push_back(Describe(op));
  return out;
}

TEST_F(SpiLinkTest, OneExchangeIsEightBitsOfDataClockDownSampleClockUp) {
  StartOn(std::make_shared<TFixedLines>());
  // The bit-delay counter keeps running across the fixture, so the exchange's share is taken as a
  // difference.
  const std::int64_t delaysBefore = Clock.BitDelays();

  ByteExchange(Port, Clock, 0xAC);

  const std::vector<TSimOp> log = Backend.Log();
  std::vector<std::string> expected;
  // The sequence is built most significant bit first, and a one bit clears DTR. For 0xAC =
  // 10101100, bit 7 is 1, so the first token is "DTR-"; bit 0 is 0, so the last bit sets DTR.
  for (int bit = 7; bit >= 0; --bit) {
    expected.push_back(((0xAC >> bit) & 1) != 0 ? "DTR-" : "DTR+");
    expected.insert(expected.end(), {"RTS-", "CTS?", "RTS+"});
  }
  EXPECT_THAT(Described(log), ElementsAreArray(expected));
  // Eight bits with two bit delays each gives 16.
  EXPECT_EQ(Clock.BitDelays() - delaysBefore, 16);
  // One bit delay stands before the falling clock edge and one after the
  // sample; none between the edge and the sample or between bits.
  for (std::size_t i = 0; i + 3 < log.size(); i += 4) {
    EXPECT_EQ(log[i + 1].TimeMicros - log[i].TimeMicros, TTiming::BitDelayMicros) << "bit " << i / 4;
    EXPECT_EQ(log[i + 2].TimeMicros, log[i + 1].TimeMicros) << "bit " << i / 4;
    EXPECT_EQ(log[i + 3].TimeMicros - log[i + 2].TimeMicros, TTiming::BitDelayMicros) << "bit " << i / 4;
    // The last bit has no following DTR change to compare against.
    if (i + 4 < log.size()) {
      EXPECT_EQ(log[i + 4].TimeMicros, log[i + 3].TimeMicros) << "bit " << i / 4;
    }
  }
  const TSimOutputs lines = Lines();
  EXPECT_TRUE(lines.RTS);
  EXPECT_TRUE(lines.DTR) << "DTR ends as the last bit sent, bit 0 of 0xAC, a 0";
}

// One row gives the byte sent and, for each bit, whether DTR ends up set. A zero bit sets DTR, so
// 0x53 = 01010011 gives "10101100".
struct TDtrCase {
  std::uint8_t Out;
  std::bitset<8> DtrSet;  // bit 7 = first bit sent
};

class SpiLinkDtrTest : public SpiLinkTest, public ::testing::WithParamInterface<TDtrCase> {};

TEST_P(SpiLinkDtrTest, DtrIsSetForEveryZeroBitAndWrittenAtEveryBit) {
  StartOn(std::make_shared<TFixedLines>());
  ByteExchange(Port, Clock, GetParam().Out);

  const std::vector<TSimOp> dtr = LoggedOps(TSimOpKind::SetDTR);
  ASSERT_EQ(dtr.size(), 8u);
  // Log entry `i` is the `i`-th bit sent, which is bit 7 - i of the byte and of `DtrSet`.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(dtr[static_cast<std::size_t>(i)].Value, GetParam().DtrSet[7 - i]) << "bit " << 7 - i;
}

INSTANTIATE_TEST_SUITE_P(Bytes, SpiLinkDtrTest,
                         ::testing::Values(
                             // cleared, set, cleared, set, cleared, cleared, set, set
                             TDtrCase{0xAC, std::bitset<8>("01010011")}, TDtrCase{0x00, std::bitset<8>("11111111")},
                             TDtrCase{0xFF, std::bitset<8>("00000000")}, TDtrCase{0x53, std::bitset<8>("10101100")}));

// A sample with CTS off reads as a one bit: "OffThroughout" gives 0xFF, and "OffOnlyFirst" gives
// 0x80, which shows that the first sample is the most significant bit.
struct TCtsCase {
  const char* Name;
  std::vector<bool> CtsOn;  // per sample, first sample first
  std::uint8_t Expected;
};

class SpiLinkCtsTest : public SpiLinkTest, public ::testing::WithParamInterface<TCtsCase> {};

TEST_P(SpiLinkCtsTest, EachSampleBecomesOneBitMostSignificantFirst) {
  StartOn(std::make_shared<TScriptedCtsBoard>(GetParam().CtsOn));
  // The board counts falling clock edges; the opening left RTS cleared.
  Port.SetRTS(true);
  EXPECT_EQ(ByteExchange(Port, Clock, 0x00), GetParam().Expected);
  // Exactly eight status reads take place, so script entries beyond the eighth would never be
  // seen.
  EXPECT_EQ(LoggedOps(TSimOpKind::GetModemStatus).size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SpiLinkCtsTest,
    ::testing::Values(TCtsCase{"OffThroughout", {false, false, false, false, false, false, false, false}, 0xFF},
                      TCtsCase{"OnThroughout", {true, true, true, true, true, true, true, true}, 0x00},
                      TCtsCase{"OffOnlyFirst", {false, true, true, true, true, true, true, true}, 0x80},
                      TCtsCase{"OffOnlyLast", {true, true, true, true, true, true, true, false}, 0x01},
                      TCtsCase{"Alternating", {false, true, false, true, false, true, false, true}, 0xAA}),
    [](const auto& info) { return std::string(info.param.Name); });

// One row holds the level asked for and the three line calls it must produce, in order.
struct TLevelCase {
  bool Level;
  std::vector<std::string> Ops;
};

class SpiLinkLevelTest : public SpiLinkTest, public ::testing::WithParamInterface<TLevelCase> {};

TEST_P(SpiLinkLevelTest, SetsTheThreeOutputsInOrderThenWaitsAHundredMilliseconds) {
  StartOn(std::make_shared<TFixedLines>());
  const std::int64_t sleptBefore = Clock.SleptMicros();

  TargetLineLevel(Port, Clock, GetParam().Level);
  const std::int64_t returned = Clock.NowMicros();

  const std::vector<TSimOp> log = Backend.Log();
  EXPECT_THAT(Described(log), ElementsAreArray(GetParam().Ops));
  ASSERT_FALSE(log.empty());
  // The helper returns at least 100 ms after its last line call; the sleep counter shows exactly
  // that 100 ms, and no bit delay is used.
  EXPECT_GE(returned - log.back().TimeMicros, 100'000);
  EXPECT_EQ(Clock.SleptMicros() - sleptBefore, 100'000);
  EXPECT_EQ(Clock.BitDelays(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, SpiLinkLevelTest,
                         ::testing::Values(TLevelCase{false, {"DTR-", "RTS-", "BRK+"}},
                                           TLevelCase{true, {"DTR+", "RTS+", "BRK-"}}));

// Without `OpenPort`, the first DTR change already fails with code 6. The exception text carries
// that code, and no status read follows.
TEST_F(SpiLinkTest, ExchangeOnAClosedPortFailsAtTheFirstDtrChange) {
  Attach(std::make_shared<TFixedLines>());
  Backend.SetLogging(true);

  try {
    ByteExchange(Port, Clock, 0x55);
    FAIL() << "no error on a closed port";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "EscapeCommFunction function failed (win error code: 6)");
  }
  const std::vector<TSimOp> log = Backend.Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].Kind, TSimOpKind::SetDTR);
  EXPECT_EQ(log[0].Result, 6);
  EXPECT_TRUE(LoggedOps(TSimOpKind::GetModemStatus).empty());
}

TEST_F(SpiLinkTest, ALineFailureInTheMiddleStopsTheExchangeThere) {
  StartOn(std::make_shared<TFixedLines>());
  // The seventh call is the status read of the second bit.
  Backend.FailNth(7, 31);

  EXPECT_THROW(ByteExchange(Port, Clock, 0x00), EComPort);
  const std::vector<TSimOp> log = Backend.Log();
  // The failing status read is the last entry, logged with its result 31; the exchange throws
  // before any further line call.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log.back().Kind, TSimOpKind::GetModemStatus);
  EXPECT_EQ(log.back().Result, 31);
}

// The virtual clock with the bit delay taken out: every line change of an
// exchange then happens at the same moment.
class TNoBitDelay final : public TTiming {
public:
  explicit TNoBitDelay(TVirtualClock& clock) : Clock_(clock) {}
  std::int64_t NowMicros() const override { return Clock_.NowMicros(); }
  void SleepMs(int ms) override { Clock_.SleepMs(ms); }
  // With this empty, every call in an exchange logs the same virtual time.
  void BitDelay() override {}

private:
  TVirtualClock& Clock_;
};

// The controller needs its SCK high and low times and the data set-up before
// the rising edge: without the bit delay the link cannot reach it.
TEST_F(SpiLinkTest, WithoutItsBitDelayTheLinkLosesTheController) {
  // The hurried link drives the same simulated controller. The controller refuses its edges, and
  // the programming-enable answer lacks 0x53 in bits 8 to 15.
  AttachTarget(TAvrPart::AT90S8515);
  OpenPort();
  TNoBitDelay noDelay(Clock);
  TDefaultLink hurried(Port, noDelay);

  hurried.TargetLineLevel(false);
  hurried.TargetLineLevel(true);
  EXPECT_NE(ProgrammingEnable(hurried) & 0xFF00, 0x5300u);
  EXPECT_GT(Target->RefusedEdges(), 0);

  // A new level-0/level-1 cycle on the normal clock comes before the normal link's attempt, which
  // then gets the 0x53.
  TargetLineLevel(Port, Clock, false);
  TargetLineLevel(Port, Clock, true);
  EXPECT_EQ(ProgrammingEnable(Link) & 0xFF00, 0x5300u);
}
}  // namespace
