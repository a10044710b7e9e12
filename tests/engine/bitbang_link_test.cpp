// Whole updates over the bit-bang link on a simulated FT232R: every
// controller and image size, the controller's edge times, the same texts as
// the other links, and the ways an update ends early.

#include "comport/ecomport.h"
#include "engine/links/bitbang_link.h"
#include "engine/outcome_words.h"
#include "engine/procedures/update_procedure.h"
#include "ftdi/cable_pins.h"
#include "sim/sim_ft232r.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr std::int64_t TransferCostMicros = 1000;

class BitBangLinkTest : public TEngineTest {
protected:
  BitBangLinkTest() { Observer.ResetDisplays(); }

  // The board hangs on the simulated adapter as well as on the port.
  void AttachOnAdapter(std::shared_ptr<TSimBoard> board, const std::string& adapterPort = PortName) {
    Attach(board);
    Adapter = std::make_unique<TSimFt232r>(AdvanceOf(Clock), Backend, adapterPort, board);
    Adapter->SetTransferCost([this] { Clock.Advance(TransferCostMicros); });
  }

  // A controller that refuses every edge and set-up shorter than the
  // default link's bit delay.
  TAvrTarget& AttachStrictTarget(TAvrPart part, TAvrLock lock = TAvrLock::None) {
    Target = std::make_shared<TAvrTarget>(Clock, part, lock);
    Target->SetMinimumEdgeTime(TTiming::BitDelayMicros);
    AttachOnAdapter(std::make_shared<TTargetBoard>(Target));
    return *Target;
  }

  // Words 0..highest; low bytes run through every value, high bytes include
  // 0xFF and the 90S8515's polling value.
  void WriteProgram(std::int32_t highest) {
    static constexpr std::uint8_t HighBytes[] = {0x7F, 0xFF, 0x12, 0xA5};
    TObjectFileWriter file;
    for (std::int32_t w = 0; w <= highest; ++w)
      file.Word(static_cast<std::uint32_t>(w),
                static_cast<std::uint16_t>(HighBytes[w % 4] << 8 | ((w * 37 + 11) & 0xFF)));
    file.WriteTo(Folder / "program.obj");
    ProgramFile = (Folder / "program.obj").string();
  }

  TOutcome Update(std::size_t lag = 1, const TUpdateOptions& options = {}) {
    TBitBangLink link(Port, Adapter.get(), Clock, lag);
    return RunUpdate(Engine, link, Named(options));
  }

  // The serial port was never opened, and the adapter went back to it.
  void ExpectAdapterGivenBack() const {
    EXPECT_EQ(std::count(Observer.Trace.begin(), Observer.Trace.end(), "open"), 0);
    EXPECT_TRUE(Adapter->SerialDriverAttached());
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const TErrorBoxSeen& box : Observer.ErrorBoxes) texts.push_back(box.Text);
    return texts;
  }

  std::unique_ptr<TSimFt232r> Adapter;
  TTempFolder Folder;
};

struct TProgramCase {
  TAvrPart Part;
  std::int32_t Highest;
};

void PrintTo(const TProgramCase& c, std::ostream* os) { *os << AvrPartInfo(c.Part).Name << " to word " << c.Highest; }

class BitBangLinkProgramTest : public BitBangLinkTest, public ::testing::WithParamInterface<TProgramCase> {};

TEST_P(BitBangLinkProgramTest, ProgramsAndVerifiesEveryWordWithinTheEdgeTimes) {
  const TProgramCase c = GetParam();
  AttachStrictTarget(c.Part);
  WriteProgram(c.Highest);
  const TOutcome outcome = Update();
  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  ExpectFlashHoldsTheImage();
  EXPECT_EQ(Target->RefusedEdges(), 0);
  EXPECT_EQ(Target->EraseCount(), 1);
  // The texts and memo lines of the other links: the enable's echo and the
  // signature, read twice.
  EXPECT_THAT(Observer.StatusTexts, ElementsAre("Erasing Controller...", "", "Writing program memory..."));
  const auto& signature = AvrPartInfo(c.Part).Signature;
  const std::string signatureLine =
      "00" + HexText(static_cast<std::uint32_t>(signature[0] << 16 | signature[1] << 8 | signature[2]), 6);
  EXPECT_THAT(Observer.Memo1, ElementsAre("Memo1", "00AC5300", signatureLine, signatureLine));
  EXPECT_EQ(Observer.GaugeMaxima.back(), c.Highest);
  // The gauge at rest, every word on it in order, then the reset of the
  // displays.
  std::vector<int> words(static_cast<std::size_t>(c.Highest) + 3, 0);
  std::iota(words.begin() + 1, words.end() - 1, 0);
  EXPECT_EQ(Observer.GaugePositions, words);
  ExpectAdapterGivenBack();
}

INSTANTIATE_TEST_SUITE_P(
    EveryControllerAndSize, BitBangLinkProgramTest,
    ::testing::Values(TProgramCase{TAvrPart::AT90S4414, 0}, TProgramCase{TAvrPart::AT90S4414, 2047},
                      TProgramCase{TAvrPart::AT90S4434, 700}, TProgramCase{TAvrPart::AT90S4434, 2047},
                      TProgramCase{TAvrPart::AT90S8515, 1}, TProgramCase{TAvrPart::AT90S8515, 4095},
                      TProgramCase{TAvrPart::AT90S8535, 2500}, TProgramCase{TAvrPart::AT90S8535, 4095}));

// The EEPROM kept across an update goes back over the bit-bang link too,
// including the values that read the same as a byte still being written
// (0x80 and 0x7F on the 90S4414/8515, 0x00 and 0xFF on the 90S4434/8535):
// those cannot be polled and must get the fixed wait.
TEST_F(BitBangLinkTest, KeepsTheEepromAcrossTheUpdateWithItsPollingValues) {
  for (const TAvrPart part : {TAvrPart::AT90S4414, TAvrPart::AT90S8535}) {
    AttachStrictTarget(part);
    std::vector<std::uint8_t> stored(Target->Eeprom().size());
    const std::uint8_t pattern[] = {0x80, 0x7F, 0x00, 0xFF, 0x5A};
    for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = pattern[i % std::size(pattern)];
    Target->SetEeprom(stored);
    WriteProgram(200);
    TUpdateOptions options;
    options.KeepEeprom = true;
    options.CopyIndex = (Folder / "waiting").string();
    const TOutcome outcome = Update(1, options);
    ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
    ExpectFlashHoldsTheImage();
    EXPECT_EQ(Target->Eeprom(), stored) << AvrPartInfo(part).Name;
    EXPECT_EQ(Target->RefusedEdges(), 0);
    ExpectAdapterGivenBack();
  }
}

TEST_F(BitBangLinkTest, UnlocksALockedPartAsTheOtherLinksDo) {
  AttachStrictTarget(TAvrPart::AT90S8535, TAvrLock::UntilErase);
  WriteProgram(300);
  ASSERT_TRUE(Update().Ok());
  ExpectFlashHoldsTheImage();
  EXPECT_EQ(Observer.Memo1.size(), 7u);  // two attempts, three lines each
  EXPECT_EQ(Target->EraseCount(), 2);
}

TEST_F(BitBangLinkTest, ASampleTakenInStepWithTheWritesReadsNothingRight) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  WriteProgram(10);
  EXPECT_EQ(Update(0).Kind, TOutcomeKind::NoAnswer);
  EXPECT_THAT(BoxTexts(), ElementsAre(StartsWith("Sync Error: ")));
  ExpectAdapterGivenBack();
}

struct TStuckCase {
  const char* Name;
  bool CtsOn;
  const char* Box;
};

void PrintTo(const TStuckCase& c, std::ostream* os) { *os << c.Name; }

class BitBangStuckMiso : public BitBangLinkTest, public ::testing::WithParamInterface<TStuckCase> {};

TEST_P(BitBangStuckMiso, EndsInTheSyncErrorOfTheOtherLinks) {
  TModemLines lines;
  lines.CTS = GetParam().CtsOn;
  AttachOnAdapter(std::make_shared<TFixedLines>(lines));
  WriteProgram(10);
  EXPECT_EQ(Update().Kind, TOutcomeKind::NoAnswer);
  EXPECT_THAT(BoxTexts(), ElementsAre(GetParam().Box));
  ExpectAdapterGivenBack();
}

INSTANTIATE_TEST_SUITE_P(Lines, BitBangStuckMiso,
                         ::testing::Values(TStuckCase{"CtsOff", false, "Sync Error: \rFFFFFFFF"},
                                           TStuckCase{"CtsOn", true, "Sync Error: \r00000000"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BitBangLinkTest, APartThatNeverFinishesAWriteEndsInWriteErrorSoon) {
  AttachStrictTarget(TAvrPart::AT90S8515).SetWriteTime(std::numeric_limits<std::int64_t>::max());
  WriteProgram(100);
  const std::int64_t started = Clock.NowMicros();
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::Mismatch);
  EXPECT_EQ(outcome.Address, 0);
  EXPECT_THAT(BoxTexts(), ElementsAre("Write Error!"));
  // The sync, the erase and the last level take 600 ms; the byte 20 ms.
  EXPECT_LT(Clock.NowMicros() - started, 700'000);
  ExpectAdapterGivenBack();
}

TEST_F(BitBangLinkTest, AnUnpluggedAdapterEndsTheUpdateWithAPortErrorAndIsGivenBack) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  WriteProgram(2000);
  Adapter->UnplugAfter(200'000);
  try {
    Updated = Update();
    FAIL() << "the update went on without its adapter";
  } catch (const EComPort& error) {
    // In the adapter's words; its number is not the system's, so none of
    // the system's words come with it.
    EXPECT_THAT(error.Text(), StartsWith("FTDI adapter failed: the adapter was unplugged"));
    EXPECT_THAT(error.Text(), HasSubstr("(adapter error " + std::to_string(TSimFt232r::ErrorNoDevice) + ")"));
    EXPECT_EQ(error.ErrorCode(), 0);
    EXPECT_EQ(PortErrorWords(error), error.Text() + " (error 0)");
  }
  // Back on the serial driver as soon as it is plugged in again.
  EXPECT_FALSE(Adapter->SerialDriverAttached());
  Adapter->Replug();
  EXPECT_TRUE(Adapter->SerialDriverAttached());
  EXPECT_EQ(Backend.Open(PortName), 0);
}

TEST_F(BitBangLinkTest, AStopBetweenWordsLeavesTheControllerRunningAndTheAdapterGivenBack) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  WriteProgram(200);
  struct TStop {};
  int pumps = 0;
  Observer.OnProcessMessages = [&] {
    if (++pumps == 40) throw TStop{};
  };
  EXPECT_THROW(Updated = Update(), TStop);
  ExpectAdapterGivenBack();
  // Level 0 was the last pin state: RESET high, the controller runs.
  EXPECT_FALSE(Target->Miso().has_value());
}

TEST_F(BitBangLinkTest, APortThatIsNoFtdiAdapterIsRefusedBeforeAnyLineMoves) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  Adapter = std::make_unique<TSimFt232r>(AdvanceOf(Clock), Backend, "COM9", std::make_shared<TFixedLines>());
  WriteProgram(10);
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::PortError);
  ASSERT_EQ(Observer.ErrorBoxes.size(), 1u);
  EXPECT_THAT(Observer.ErrorBoxes[0].Text, StartsWith("FTDI link not available!\r"));
  EXPECT_THAT(Observer.ErrorBoxes[0].Text, HasSubstr("FtdiLink"));
  EXPECT_EQ(Target->InstructionCount(), 0);
  EXPECT_EQ(Adapter->Transfers(), 0u);
}

// Pins faster than the waits were made for would cut the clock edges and
// the write waits short: refused before anything moves on the part.
TEST_F(BitBangLinkTest, PinsFourTimesFasterThanAskedAreRefusedBeforeAnythingMoves) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  Adapter->SetPinRateFactor(4);
  WriteProgram(10);
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::PortError);
  EXPECT_THAT(BoxTexts(), ElementsAre(AllOf(StartsWith("FTDI adapter failed!\r"), HasSubstr("pin states every"))));
  EXPECT_EQ(Target->InstructionCount(), 0);
  ExpectAdapterGivenBack();
}

TEST_F(BitBangLinkTest, PinsFourTimesSlowerThanAskedStillProgramWithinTheEdgeTimes) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  Adapter->SetPinRateFactor(0.25);
  WriteProgram(300);
  const TOutcome outcome = Update();
  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  ExpectFlashHoldsTheImage();
  EXPECT_EQ(Target->RefusedEdges(), 0);
  ExpectAdapterGivenBack();
}

TEST_F(BitBangLinkTest, WithoutAnAdapterTheLinkSaysSo) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  WriteProgram(10);
  TBitBangLink link(Port, nullptr, Clock);
  EXPECT_EQ(RunUpdate(Engine, link, Named()).Kind, TOutcomeKind::PortError);
  EXPECT_THAT(BoxTexts(), ElementsAre(StartsWith("FTDI link not available!\r")));
}

}  // namespace
