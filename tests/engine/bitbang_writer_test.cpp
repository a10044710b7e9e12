// Writing over the simulated FT232R's pins: whole images on every part, the
// waits carried as pin states, the polling that adapts to a slow part, and
// the ways it ends early.

#include "engine/links/bitbang_wire.h"
#include "engine/links/bitbang_writer.h"
#include "ftdi/cable_pins.h"
#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/sim_ft232r.h"
#include "sim/virtual_clock.h"
#include "tests/engine/flash_byte_writes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

constexpr std::int64_t TransferCostMicros = 1000;

class PinWriter : public ::testing::Test {
protected:
  void Attach(TAvrPart part, std::size_t lag = 1) {
    Target = std::make_shared<TAvrTarget>(Clock, part);
    // The controller refuses any clock edge or set-up shorter than the
    // default link's bit delay.
    Target->SetMinimumEdgeTime(TTiming::BitDelayMicros);
    auto board = std::make_shared<TTargetBoard>(Target);
    Backend.AddPort("ttyUSB0", board);
    Adapter = std::make_unique<TSimFt232r>(AdvanceOf(Clock), Backend, "ttyUSB0", board);
    Adapter->SetTransferCost([this] { Clock.Advance(TransferCostMicros); });
    Wire = std::make_unique<TBitBangWire>(*Adapter, Clock, lag);
  }

  // Programming mode, enabled and erased, as the update leaves the part
  // before it writes.
  void EnableAndErase() {
    ASSERT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Opened);
    ASSERT_EQ(Wire->Start(), 0) << Wire->Refusal();
    Run([](TPinProgram& p) { p.Level(false); });
    Clock.Advance(100'000);
    Run([](TPinProgram& p) { p.Level(true); });
    Clock.Advance(100'000);
    Run([](TPinProgram& p) { p.Instruction({0xAC, 0x53, 0x00, 0x00}); });
    Run([](TPinProgram& p) { p.Instruction({0xAC, 0x80, 0x00, 0x00}); });
    Clock.Advance(100'000);
    ASSERT_EQ(Target->InstructionCount(), 2);
  }

  template <class TBuild>
  void Run(TBuild build) {
    TPinProgram program = Wire->Program();
    build(program);
    std::vector<std::uint8_t> samples;
    ASSERT_EQ(Wire->Run(program, samples), 0);
  }

  // Every byte of `image` (low byte first per word) in the update's order.
  std::vector<TByteWrite> BytesOf(const std::vector<std::uint8_t>& image) const {
    return FlashByteWrites(image, Target->Info().PollValue);
  }

  static std::vector<std::uint8_t> RandomImage(std::size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> image(bytes);
    for (auto& b : image) b = static_cast<std::uint8_t>(random());
    return image;
  }

  TPinWriteOutcome Write(const std::vector<std::uint8_t>& image) {
    Started.clear();
    return WriteOverPins(*Wire, BytesOf(image), [this](std::size_t index) { Started.push_back(index); });
  }

  TVirtualClock Clock;
  TSimBackend Backend{Clock};
  std::shared_ptr<TAvrTarget> Target;
  std::unique_ptr<TSimFt232r> Adapter;
  std::unique_ptr<TBitBangWire> Wire;
  std::vector<std::size_t> Started;
};

class EveryPart : public PinWriter, public ::testing::WithParamInterface<TAvrPart> {};

TEST_P(EveryPart, WritesAndVerifiesAFullImageWithinTheEdgeTimes) {
  Attach(GetParam());
  EnableAndErase();
  std::vector<std::uint8_t> image = RandomImage(Target->Flash().size(), 4414);
  // Bytes that are skipped, and bytes that polling cannot tell from busy.
  image[10] = 0xFF;
  image[11] = Target->Info().PollValue;
  image[12] = Target->Info().PollValue;
  const TPinWriteOutcome outcome = Write(image);
  EXPECT_EQ(outcome.Result, TPinWriteResult::Written);
  EXPECT_EQ(Target->Flash(), image);
  EXPECT_EQ(Target->RefusedEdges(), 0);
  // Each byte is announced once, in order.
  ASSERT_EQ(Started.size(), image.size());
  for (std::size_t i = 0; i < Started.size(); ++i) ASSERT_EQ(Started[i], i);
}

INSTANTIATE_TEST_SUITE_P(Parts, EveryPart,
                         ::testing::Values(TAvrPart::AT90S4414, TAvrPart::AT90S4434, TAvrPart::AT90S8515,
                                           TAvrPart::AT90S8535));

TEST_F(PinWriter, CarriesTheWaitsInsideTransfers) {
  Attach(TAvrPart::AT90S8515);
  EnableAndErase();
  const std::vector<std::uint8_t> image = RandomImage(512, 8515);
  const std::uint64_t transfersBefore = Adapter->Transfers();
  const std::int64_t started = Clock.NowMicros();
  ASSERT_EQ(Write(image).Result, TPinWriteResult::Written);
  const std::uint64_t transfers = Adapter->Transfers() - transfersBefore;
  EXPECT_LE(transfers, image.size() / BytesPerTransfer + 1);
  // Within 1.15 of the part's own 4 ms a byte, transfer costs included.
  EXPECT_LT(Clock.NowMicros() - started, static_cast<std::int64_t>(image.size()) * 4600);
}

TEST_F(PinWriter, PollsLongerForASlowPartAndKeepsTheLongerPolling) {
  Attach(TAvrPart::AT90S8515);
  Target->SetWriteTime(6'500);
  EnableAndErase();
  const std::vector<std::uint8_t> image = RandomImage(256, 6500);
  const std::uint64_t transfersBefore = Adapter->Transfers();
  ASSERT_EQ(Write(image).Result, TPinWriteResult::Written);
  EXPECT_EQ(Target->Flash().size() >= image.size(), true);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), Target->Flash().begin()));
  // One extra transfer finds the longer time; the rest are planned with it.
  EXPECT_LE(Adapter->Transfers() - transfersBefore, image.size() / BytesPerTransfer + 3);
}

struct TFailureCase {
  const char* Name;
  std::int64_t WriteTime;
  bool StuckBit;
};

void PrintTo(const TFailureCase& c, std::ostream* os) { *os << c.Name; }

class Mismatches : public PinWriter, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(Mismatches, EndAtTheByteWithinTheTimeout) {
  Attach(TAvrPart::AT90S8515);
  Target->SetWriteTime(GetParam().WriteTime);
  if (GetParam().StuckBit) Target->SetStuckLow(5, 0x01);
  EnableAndErase();
  std::vector<std::uint8_t> image(64, 0x55);
  image[5] = 0x01;
  const std::int64_t started = Clock.NowMicros();
  const TPinWriteOutcome outcome = Write(image);
  EXPECT_EQ(outcome.Result, TPinWriteResult::Mismatch);
  const std::size_t expected = GetParam().StuckBit ? 5 : 0;
  EXPECT_EQ(outcome.FailedAt, expected);
  // The bytes before it, two transfers and the 20 ms of polling at most.
  EXPECT_LT(Clock.NowMicros() - started, static_cast<std::int64_t>(expected) * 5000 + 2 * 75'000 + 25'000);
}

INSTANTIATE_TEST_SUITE_P(Cases, Mismatches,
                         ::testing::Values(TFailureCase{"StuckBit", TAvrTarget::WriteBusyMicros, true},
                                           TFailureCase{"NeverFinishes", std::numeric_limits<std::int64_t>::max(),
                                                        false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A chip whose pins run at another rate than asked (another multiple of the
// baud than AN232R-01 gives, or a library that sets another): measured before
// anything else goes out.
TEST_F(PinWriter, PinsFasterThanAskedAreRefused) {
  Attach(TAvrPart::AT90S8515);
  Adapter->SetPinRateFactor(4);
  ASSERT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Opened);
  EXPECT_EQ(Wire->Start(), TBitBangWire::PinRateTooFast);
  EXPECT_NE(Wire->Refusal().find("pin states every"), std::string::npos) << Wire->Refusal();
}

// A busy machine delays a transfer now and then; whichever transfer of the
// measurement it hits, a chip that runs as asked is neither refused nor
// taken for a slow one (which would stretch every wait of the update).
class OneLateTransfer : public PinWriter, public ::testing::WithParamInterface<int> {};

TEST_P(OneLateTransfer, NeitherRefusesTheChipNorSlowsItsWaits) {
  Attach(TAvrPart::AT90S8515);
  ASSERT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Opened);
  int transfer = 0;
  Adapter->SetTransferCost([this, &transfer] {
    Clock.Advance(TransferCostMicros);
    if (transfer++ == GetParam()) Clock.Advance(7'000);
  });
  ASSERT_EQ(Wire->Start(), 0) << Wire->Refusal();
  EXPECT_DOUBLE_EQ(Wire->StateMicros(), static_cast<double>(TTiming::BitDelayMicros));
  EXPECT_GT(transfer, GetParam()) << "the delay fell on no transfer of the measurement";
}

// The two control requests, then every timed transfer.
INSTANTIATE_TEST_SUITE_P(EveryTransferOfTheMeasurement, OneLateTransfer, ::testing::Range(0, 8));

// A steady load stretches every transfer alike: the round trips cancel out.
TEST_F(PinWriter, EveryTransferLateStillMeasuresTheAskedRate) {
  Attach(TAvrPart::AT90S8515);
  ASSERT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Opened);
  Adapter->SetTransferCost([this] { Clock.Advance(TransferCostMicros + 6'000); });
  ASSERT_EQ(Wire->Start(), 0) << Wire->Refusal();
  EXPECT_DOUBLE_EQ(Wire->StateMicros(), static_cast<double>(TTiming::BitDelayMicros));
}

TEST_F(PinWriter, PinsSlowerThanAskedHaveTheirWaitsCountedInTheLongerStates) {
  Attach(TAvrPart::AT90S8515);
  Adapter->SetPinRateFactor(0.25);
  EnableAndErase();
  EXPECT_DOUBLE_EQ(Wire->StateMicros(), 4.0 * TTiming::BitDelayMicros);
  std::vector<std::uint8_t> image = RandomImage(256, 25);
  for (std::size_t i = 0; i < image.size(); i += 16) image[i] = Target->Info().PollValue;
  const std::uint64_t transfersBefore = Adapter->Transfers();
  const std::int64_t started = Clock.NowMicros();
  ASSERT_EQ(Write(image).Result, TPinWriteResult::Written);
  const std::int64_t took = Clock.NowMicros() - started;
  EXPECT_TRUE(std::equal(image.begin(), image.end(), Target->Flash().begin()));
  EXPECT_EQ(Target->RefusedEdges(), 0);
  // The polling-value bytes wait 9 ms, not the 36 ms that 9 ms of states at
  // the asked rate would last; every byte else about its 4 ms and the
  // instructions, four times as long as asked.
  const std::int64_t instruction = 64 * 4 * TTiming::BitDelayMicros;
  const auto transfers = static_cast<std::int64_t>(Adapter->Transfers() - transfersBefore);
  const std::int64_t budget = 256 * (6'000 + 2 * instruction) + 16 * 9'000 + transfers * TransferCostMicros;
  EXPECT_LE(took, budget);
}

TEST_F(PinWriter, ReadingTheSamplesInStepWithTheWritesFails) {
  Attach(TAvrPart::AT90S8515, 0);
  EnableAndErase();
  EXPECT_EQ(Write(RandomImage(32, 1)).Result, TPinWriteResult::Mismatch);
}

TEST_F(PinWriter, StopsAtAnUnpluggedAdapter) {
  Attach(TAvrPart::AT90S8515);
  EnableAndErase();
  Adapter->UnplugAfter(5000);
  const TPinWriteOutcome outcome = Write(RandomImage(512, 2));
  EXPECT_EQ(outcome.Result, TPinWriteResult::AdapterFailed);
  EXPECT_EQ(outcome.AdapterError, TSimFt232r::ErrorNoDevice);
}

}  // namespace
