// Whole updates of the ATmega successors on every link: each page loaded,
// written and read back, the pages of 0xFF left out, nothing the simulated
// part refuses, and their fuses, lock bits and EEPROM in their own forms.

#include "engine/links/bitbang_link.h"
#include "engine/links/fast_link.h"
#include "engine/outcome_words.h"
#include "engine/procedures/info_procedure.h"
#include "engine/procedures/update_procedure.h"
#include "sim/sim_ft232r.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

namespace {
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class SuccessorTest : public TEngineTest {
protected:
  // "; calibration A1 A2 A3 A4" as the target holds them.
  std::string HexCalibration() const {
    std::string text = "; calibration";
    for (const std::uint8_t b : Target->Info().Calibration) text += " " + HexText(b, 2);
    return text;
  }

  SuccessorTest() { Observer.ResetDisplays(); }

  // The part on a board that hangs on a simulated FT232R as well as on the
  // port, so that every link reaches it; it refuses edges shorter than the
  // bit delay.
  TAvrTarget& AttachPart(TAvrPart part, TAvrLock lock = TAvrLock::None) {
    Target = std::make_shared<TAvrTarget>(Clock, part, lock);
    Target->SetMinimumEdgeTime(TTiming::BitDelayMicros);
    auto board = std::make_shared<TTargetBoard>(Target);
    Attach(board);
    Adapter = std::make_unique<TSimFt232r>(AdvanceOf(Clock), Backend, PortName, board);
    return *Target;
  }

  // Words `from`..`to` of a pattern whose bytes take every value, 0xFF among
  // them; the words between are left out of the file (0xFF).
  void WriteProgram(const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
    TObjectFileWriter file;
    for (const auto& [from, to] : ranges)
      for (std::int32_t w = from; w <= to; ++w)
        file.Word(static_cast<std::uint32_t>(w), static_cast<std::uint16_t>((w * 151 + 7) & 0xFFFF));
    file.WriteTo(Folder / "program.obj");
    ProgramFile = (Folder / "program.obj").string();
  }

  std::unique_ptr<TLink> LinkOf(TLinkKind kind) {
    switch (kind) {
      case TLinkKind::Fast: return std::make_unique<TFastLink>(Port, Clock);
      case TLinkKind::BitBang: return std::make_unique<TBitBangLink>(Port, Adapter.get(), Clock);
      case TLinkKind::Default: break;
    }
    return std::make_unique<TDefaultLink>(Port, Clock);
  }

  TOutcome Update(TLinkKind kind, const TUpdateOptions& options = {}) {
    const std::unique_ptr<TLink> link = LinkOf(kind);
    return RunUpdate(Engine, *link, Named(options));
  }

  // Nothing the part refuses, no fuse written. (The serial port's first
  // level 0 moves SCK with MOSI before RESET goes high, as it always has;
  // the bit-bang link's edges are all checked where it runs.)
  void ExpectNoMisuse() const {
    for (const TAvrMisuse kind :
         {TAvrMisuse::EmptyPageWrite, TAvrMisuse::WhileBusy, TAvrMisuse::HighBeforeLow, TAvrMisuse::BeyondFlash})
      EXPECT_EQ(Target->Misuses(kind), 0) << "misuse " << static_cast<int>(kind);
    EXPECT_EQ(Target->FuseWrites(), 0);
  }

  std::unique_ptr<TSimFt232r> Adapter;
  TTempFolder Folder;
};

struct TSuccessorCase {
  TAvrPart Part;
  TLinkKind Link;
};

const char* LinkName(TLinkKind kind) {
  switch (kind) {
    case TLinkKind::Fast: return "Fast";
    case TLinkKind::BitBang: return "BitBang";
    case TLinkKind::Default: break;
  }
  return "Default";
}

class SuccessorOnLink : public SuccessorTest, public ::testing::WithParamInterface<TSuccessorCase> {};

TEST_P(SuccessorOnLink, ProgramsAFullImageAndVerifiesIt) {
  const TSuccessorCase c = GetParam();
  AttachPart(c.Part);
  const std::int32_t last = AvrPartInfo(c.Part).FlashWords - 1;
  WriteProgram({{0, last}});
  const TOutcome outcome = Update(c.Link);
  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  ExpectFlashHoldsTheImage();
  ExpectNoMisuse();
  if (c.Link == TLinkKind::BitBang) {
    EXPECT_EQ(Target->RefusedEdges(), 0);
  }
  EXPECT_EQ(Target->EraseCount(), 1);
  EXPECT_THAT(Observer.Trace, Contains("ctype:" + std::string(Engine.Cpu().Name)));
  EXPECT_THAT(Observer.Memo1, Contains(HasSubstr("Fuses: low ")));
}

TEST_P(SuccessorOnLink, ProgramsASparseImageWritingOnlyItsPages) {
  const TSuccessorCase c = GetParam();
  AttachPart(c.Part);
  const int page = AvrPartInfo(c.Part).PageWords;
  // A word at the start, the end of one page and the start of the next, and
  // one word in the last page of the image; the pages between are 0xFF.
  WriteProgram({{0, 0}, {3 * page - 2, 3 * page + 1}, {9 * page + 5, 9 * page + 5}});
  const TOutcome outcome = Update(c.Link);
  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  ExpectFlashHoldsTheImage();
  ExpectNoMisuse();
  EXPECT_EQ(Target->PageWriteCount(), 4);
}

std::vector<TSuccessorCase> EverySuccessorOnEveryLink() {
  std::vector<TSuccessorCase> cases;
  for (const TAvrPart part : {TAvrPart::ATmega8515, TAvrPart::ATmega8535, TAvrPart::ATmega16, TAvrPart::ATmega32})
    for (const TLinkKind link : {TLinkKind::Default, TLinkKind::Fast, TLinkKind::BitBang})
      cases.push_back({part, link});
  return cases;
}

TEST_P(SuccessorOnLink, KeepsTheEepromAcrossTheUpdate) {
  const TSuccessorCase c = GetParam();
  AttachPart(c.Part);
  // 0xFF among the values: it reads the same as a byte still being written.
  std::vector<std::uint8_t> stored(Target->Eeprom().size());
  for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<std::uint8_t>(i * 13 + 0xF0);
  Target->SetEeprom(stored);
  WriteProgram({{0, 100}});
  TUpdateOptions options;
  options.KeepEeprom = true;
  options.EepromStem = (Folder / "program.obj").string();
  options.CopyIndex = (Folder / "waiting").string();
  const TOutcome outcome = Update(c.Link, options);
  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  ExpectFlashHoldsTheImage();
  EXPECT_EQ(Target->Eeprom(), stored);
  ExpectNoMisuse();
}

INSTANTIATE_TEST_SUITE_P(EveryPartAndLink, SuccessorOnLink, ::testing::ValuesIn(EverySuccessorOnEveryLink()),
                         [](const auto& info) {
                           return AvrPartInfo(info.param.Part).Name + "_" + LinkName(info.param.Link);
                         });

class SlowSuccessor : public SuccessorTest, public ::testing::WithParamInterface<TLinkKind> {};

// A page that does not read back in the data sheet's time (a part slower
// than that, on a low supply) is written again with twice the wait: the
// update still ends verified, and nothing is sent while the part is busy.
TEST_P(SlowSuccessor, APartSlowerThanTheDataSheetIsWaitedFor) {
  AttachPart(TAvrPart::ATmega8515).SetWriteTime(8'000);
  WriteProgram({{0, 200}});
  const TOutcome outcome = Update(GetParam());
  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  ExpectFlashHoldsTheImage();
  ExpectNoMisuse();
}

INSTANTIATE_TEST_SUITE_P(EveryLink, SlowSuccessor,
                         ::testing::Values(TLinkKind::Default, TLinkKind::Fast, TLinkKind::BitBang),
                         [](const auto& info) { return std::string(LinkName(info.param)); });

TEST_F(SuccessorTest, APageThatNeverReadsBackIsAWriteErrorAtItsFirstByte) {
  // Word 70 is 0x2951: bit 5 of its high byte cannot be programmed.
  AttachPart(TAvrPart::ATmega8535).SetStuckLow(2 * 70 + 1, 0x20);
  WriteProgram({{0, 100}});
  const TOutcome outcome = Update(TLinkKind::Fast);
  EXPECT_EQ(outcome.Kind, TOutcomeKind::Mismatch);
  // Word 70's high byte, in the third page.
  EXPECT_EQ(outcome.Address, 2 * 70 + 1);
  ExpectNoMisuse();
}

TEST_F(SuccessorTest, AnImageLargerThanTheFlashIsRefusedBeforeTheErase) {
  AttachPart(TAvrPart::ATmega8515);
  WriteProgram({{0, 4096}});
  EXPECT_EQ(Update(TLinkKind::Fast).Kind, TOutcomeKind::TooLarge);
  EXPECT_EQ(Target->EraseCount(), 0);
  ExpectNoMisuse();
}

struct TFuseCase {
  TAvrPart Part;
  std::uint8_t High;
  bool Warned;
};

class SuccessorFuses : public SuccessorTest, public ::testing::WithParamInterface<TFuseCase> {};

// The compatibility fuse is read before the erase; an update of a part that
// does not run as its AT90S predecessor says so and still runs.
TEST_P(SuccessorFuses, WarnsWhenTheCompatibilityFuseIsOffAndUpdatesAllTheSame) {
  const TFuseCase c = GetParam();
  AttachPart(c.Part).SetFuses(0xE1, c.High);
  WriteProgram({{0, 40}});
  ASSERT_TRUE(Update(TLinkKind::Default).Ok());
  EXPECT_THAT(Observer.Memo1, Contains("Fuses: low E1, high " + HexText(c.High, 2) + HexCalibration()));
  const auto warning = std::find_if(Observer.Memo1.begin(), Observer.Memo1.end(),
                                    [](const std::string& line) { return line.rfind("Warning: ", 0) == 0; });
  EXPECT_EQ(warning != Observer.Memo1.end(), c.Warned);
  // Before the erase.
  if (c.Warned) {
    const auto erasing = std::find(Observer.Trace.begin(), Observer.Trace.end(), "status:Erasing Controller...");
    const auto warned = std::find(Observer.Trace.begin(), Observer.Trace.end(), "log:" + *warning);
    EXPECT_LT(warned, erasing);
  }
  EXPECT_EQ(Target->FuseWrites(), 0);
}

INSTANTIATE_TEST_SUITE_P(CompatibilityFuse, SuccessorFuses,
                         ::testing::Values(TFuseCase{TAvrPart::ATmega8515, 0xD9, true},
                                           TFuseCase{TAvrPart::ATmega8515, 0x59, false},
                                           TFuseCase{TAvrPart::ATmega8535, 0xD9, true},
                                           TFuseCase{TAvrPart::ATmega8535, 0x59, false},
                                           TFuseCase{TAvrPart::ATmega16, 0x99, false}));

TEST_F(SuccessorTest, ALockedPartWhoseEepromIsKeptStopsBeforeTheErase) {
  AttachPart(TAvrPart::ATmega8515, TAvrLock::UntilErase);
  WriteProgram({{0, 40}});
  TUpdateOptions options;
  options.KeepEeprom = true;
  const TOutcome outcome = Update(TLinkKind::Fast, options);
  EXPECT_EQ(outcome.Kind, TOutcomeKind::EepromLocked);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(Target->LockMode(), 3);
}

TEST_F(SuccessorTest, ALockedPartIsUpdatedWhenTheLossIsAccepted) {
  AttachPart(TAvrPart::ATmega16, TAvrLock::UntilErase);
  WriteProgram({{0, 40}});
  TUpdateOptions options;
  options.KeepEeprom = true;
  options.EepromLossAccepted = true;
  const TOutcome outcome = Update(TLinkKind::Fast, options);
  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::Lost);
  EXPECT_THAT(Observer.Memo1, Contains("EEPROM lost: the controller was locked"));
  ExpectFlashHoldsTheImage();
  EXPECT_EQ(Target->LockMode(), 1);
}

TEST_F(SuccessorTest, LocksAfterTheUpdateInItsOwnForm) {
  AttachPart(TAvrPart::ATmega32);
  WriteProgram({{0, 40}});
  TUpdateOptions options;
  options.LockAfterUpdate = true;
  const TOutcome outcome = Update(TLinkKind::BitBang, options);
  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  EXPECT_EQ(Target->LockMode(), 3);
  ExpectNoMisuse();
}

TEST_F(SuccessorTest, InfoNamesALockedPartAndShowsItsFuses) {
  AttachPart(TAvrPart::ATmega8535, TAvrLock::UntilErase);
  TDefaultLink link(Port, Clock);
  const TInfoResult info = RunInfo(Engine, link);
  EXPECT_EQ(info.Outcome.Kind, TOutcomeKind::Locked);
  EXPECT_EQ(info.Controller, "ATmega8535");
  ASSERT_TRUE(info.Lock.has_value());
  EXPECT_EQ(info.Lock->Mode, 3);
  ASSERT_TRUE(info.Fuses.has_value());
  EXPECT_EQ(info.Fuses->High, 0xD9);
  EXPECT_EQ(info.FuseReport.FuseOff, "S8535C");
  EXPECT_THAT(info.FuseReport.Warning, HasSubstr("S8535C is not programmed"));
  EXPECT_EQ(Target->EraseCount(), 0);
}
}  // namespace
