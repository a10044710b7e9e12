// What the serial links learn of a port's CTS before they believe it, and
// the reads of whole memories that must agree twice.

#include "engine/links/cts_freshness.h"
#include "engine/outcome_words.h"
#include "engine/procedures/cts_wait.h"
#include "engine/procedures/info_procedure.h"
#include "engine/procedures/steady_read.h"
#include "sim/sim_adapter.h"
#include "engine/procedures/eeprom_procedure.h"
#include "engine/procedures/update_options.h"
#include "engine/procedures/update_procedure.h"
#include "tests/support/engine_fixture.h"
#include "tests/engine/flipped_cts_board.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/saved_copies.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <optional>

namespace {
using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct TLearnCase {
  const char* Name;
  TSimAdapter Adapter;
  std::optional<std::int64_t> Wait;  // none: refused as too late
  bool Probes;                       // the controller is asked with quick reads
};

void PrintTo(const TLearnCase& c, std::ostream* os) { *os << c.Name; }

class CtsWaitTest : public TEngineTest, public ::testing::WithParamInterface<TLearnCase> {
protected:
  CtsWaitTest() { Observer.ResetDisplays(); }
};

TEST_P(CtsWaitTest, TheFirstSyncLearnsTheWaitThePortNeeds) {
  const TLearnCase& c = GetParam();
  Backend.SetAdapter(c.Adapter, Clock);
  AttachTarget(TAvrPart::AT90S8515);
  Backend.SetLogging(true);

  const TInfoResult info = RunInfo(Engine, Link);

  // The quick reads are the only combined line calls the default link makes.
  EXPECT_EQ(!LoggedOps(TSimOpKind::SetDTRAndRTS).empty(), c.Probes);
  if (!c.Wait) {
    EXPECT_EQ(info.Outcome.Kind, TOutcomeKind::CtsTooLate);
    EXPECT_THAT(OutcomeMessage(info.Outcome), HasSubstr("4 ms"));
    EXPECT_THAT(OutcomeMessage(info.Outcome), HasSubstr("USB-serial adapter"));
    // Only the line the reset left: no answer of such a port is logged as
    // the controller's.
    EXPECT_THAT(Observer.Memo1, ElementsAre("Memo1"));
    return;
  }
  EXPECT_TRUE(info.Outcome.Ok()) << OutcomeMessage(info.Outcome);
  EXPECT_EQ(info.Controller, "90S8515");
  EXPECT_EQ(Link.CtsFreshness()->WaitMicros, *c.Wait);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, CtsWaitTest,
    ::testing::Values(
        TLearnCase{"Mainboard", SimAdapter(TSimAdapterKind::Mainboard, 0, 0), 0, false},
        TLearnCase{"Ftdi", SimAdapter(TSimAdapterKind::FtdiVcp, 1'000, 0), 0, true},
        TLearnCase{"Ch340ReportingAsOftenAsItChanges", SimAdapter(TSimAdapterKind::Ch340, 1'000, 1'000), 1'000, true},
        TLearnCase{"Ch340ReportingEveryMicroframe", SimAdapter(TSimAdapterKind::Ch340, 250, 125), 125, true},
        TLearnCase{"Pl2303ReportingSlowly", SimAdapter(TSimAdapterKind::Pl2303, 2'000, 2'500), 4'000, true},
        TLearnCase{"Ch340TooSlowToUse", SimAdapter(TSimAdapterKind::Ch340, 250, 8'000), std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// An adapter with nothing on it is no adapter too late: the sync says
// that nothing answers.
TEST_F(CtsWaitTest, NothingOnTheAdapterIsNoAnswer) {
  Backend.SetAdapter(SimAdapter(TSimAdapterKind::Ch340, 1'000, 1'000), Clock);
  Attach(std::make_shared<TFixedLines>());

  const TInfoResult info = RunInfo(Engine, Link);

  EXPECT_EQ(info.Outcome.Kind, TOutcomeKind::NoAnswer);
}

// --- reads that must agree ---------------------------------------------

TEST(SteadyRead, TwoReadsAlikeAreBelieved) {
  std::vector<std::uint8_t> bytes;
  const TOutcome outcome = ReadTwice([] { return std::vector<std::uint8_t>{1, 2, 3}; }, "flash", bytes);
  EXPECT_TRUE(outcome.Ok());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(SteadyRead, TwoReadsThatDifferAreAnErrorThatKeepsNothing) {
  int reads = 0;
  std::vector<std::uint8_t> bytes;
  const TOutcome outcome = ReadTwice(
      [&] {
        return ++reads == 1 ? std::vector<std::uint8_t>{1, 2, 3, 4} : std::vector<std::uint8_t>{1, 9, 3, 8};
      },
      "EEPROM", bytes);
  EXPECT_EQ(outcome.Kind, TOutcomeKind::ReadUnsteady);
  EXPECT_EQ(outcome.Differing, 2);
  EXPECT_EQ(outcome.Address, 1);
  EXPECT_TRUE(bytes.empty());
  EXPECT_THAT(OutcomeMessage(outcome), HasSubstr("EEPROM read twice"));
  EXPECT_THAT(OutcomeMessage(outcome), HasSubstr("Nothing was erased."));
}

// One bit misread in the first of the two reads of the EEPROM: the sync's
// 224 samples, then the last bit of byte 0.
constexpr std::size_t LastBitOfEepromByte0 = 224 + 32;

class UnsteadyReadTest : public TEngineTest {
protected:
  UnsteadyReadTest() {
    Observer.ResetDisplays();
    Target = std::make_shared<TAvrTarget>(Clock, TAvrPart::AT90S8515);
    Target->SetEeprom(std::vector<std::uint8_t>(512, 0x5A));
    Attach(std::make_shared<TFlippedCtsBoard>(Target, LastBitOfEepromByte0));
    TObjectFileWriter().Word(0, 0xBEEF).WriteTo(Folder / "program.obj");
    ProgramFile = (Folder / "program.obj").string();
  }

  TTempFolder Folder;
};

TEST_F(UnsteadyReadTest, AnEepromReadForAFileIsNotBelieved) {
  const TEepromResult read = RunEepromRead(Engine, Link);

  EXPECT_EQ(read.Outcome.Kind, TOutcomeKind::ReadUnsteady);
  EXPECT_EQ(read.Outcome.Address, 0);
  EXPECT_TRUE(read.Bytes.empty());
}

TEST_F(UnsteadyReadTest, AKeepUpdateSavesNothingAndErasesNothing) {
  TUpdateOptions options;
  options.KeepEeprom = true;
  options.Port = PortName;
  options.StartedUtc = "2026-12-13T12:34:56Z";

  const TOutcome outcome = RunUpdate(Engine, Link, Named(options));

  EXPECT_EQ(outcome.Kind, TOutcomeKind::ReadUnsteady);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(Target->Eeprom(), std::vector<std::uint8_t>(512, 0x5A));
  EXPECT_TRUE(SavedCopies(Folder.Path()).empty());
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::NotKept);
}

}  // namespace
