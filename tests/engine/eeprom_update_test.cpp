// Updates that keep the controller's EEPROM, and lock it when asked, on the
// simulated controllers over both links.

#include "engine/files/eeprom_file.h"
#include "engine/links/make_link.h"
#include "engine/outcome_words.h"
#include "engine/procedures/update_procedure.h"
#include "engine/run_observer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/saved_copies.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class EepromUpdateTest : public TEngineTest {
protected:
  EepromUpdateTest() {
    Observer.ResetDisplays();
    Options.KeepEeprom = true;
    Options.Port = PortName;
    Options.StartedUtc = "2026-12-13T12:34:56Z";
    Options.CopyIndex = (Folder / "waiting").string();
    ProgramFile = Folder / "program.obj";
  }

  TAvrTarget& Controller(TAvrPart part, TAvrLock lock = TAvrLock::None) {
    TAvrTarget& target = AttachTarget(part, lock);
    target.SetFlash(std::vector<std::uint8_t>(64, 0x00));  // an old firmware
    Stored = std::vector<std::uint8_t>(static_cast<std::size_t>(target.Info().EepromBytes));
    for (std::size_t i = 0; i < Stored.size(); ++i)
      Stored[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0xFF : i * 13 + 1);
    target.SetEeprom(Stored);
    return target;
  }

  void WriteProgram() {
    TObjectFileWriter file;
    for (std::uint32_t w = 0; w < 40; ++w) file.Word(w, static_cast<std::uint16_t>(w * 0x0301 + 0x1234));
    file.WriteTo(ProgramFile);
    TEngineTest::ProgramFile = ProgramFile.string();
  }

  TOutcome Update(TLinkKind kind = TLinkKind::Default) {
    WriteProgram();
    const std::unique_ptr<TLink> link = MakeLink(kind, Port, Clock);
    return RunUpdate(Engine, *link, Named(Options));
  }

  void ExpectFlashHoldsTheProgram() const {
    const std::vector<std::uint8_t>& flash = Target->Flash();
    EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + 80, Engine.FlashImage.begin()));
    EXPECT_TRUE(std::all_of(flash.begin() + 80, flash.end(), [](std::uint8_t b) { return b == 0xFF; }));
  }

  // The copy of this run, by the name its rule gives.
  std::string CopyName(const char* suffix = "") const {
    return ProgramFile.string() + "." + PortName + ".20261213T123456Z" + suffix + ".eeprom.hex";
  }

  std::vector<std::uint8_t> SavedFile(const std::string& name) const {
    const TEepromFileResult saved = LoadEepromFile(name, static_cast<int>(Stored.size()));
    EXPECT_TRUE(saved.Ok()) << saved.Message;
    std::vector<std::uint8_t> bytes;
    for (const auto& b : saved.Image.Bytes) bytes.push_back(b.value_or(0));
    return bytes;
  }

  // The saved copies in the test's folder, by name.
  std::vector<std::string> Copies() const { return SavedCopies(Folder.Path()); }

  std::string BoxText() const { return Observer.ErrorBoxes.empty() ? "" : Observer.ErrorBoxes.front().Text; }

  // An update started at `startedUtc` and stopped in the flash write, after
  // the erase; the window is left as before it.
  TOutcome StoppedAfterTheErase(const std::string& startedUtc) {
    Options.StartedUtc = startedUtc;
    // The status of the run before may still stand: the erase of this one
    // tells.
    const int erases = Target->EraseCount();
    Observer.OnProcessMessages = [this, erases] {
      if (Target->EraseCount() > erases && Observer.Status == "Writing program memory...") throw TStopRequested{};
    };
    const TOutcome outcome = Update();
    Observer.OnProcessMessages = nullptr;
    Observer.ErrorBoxes.clear();
    return outcome;
  }

  std::vector<std::uint8_t> Stored;
  TTempFolder Folder;
  std::filesystem::path ProgramFile;
  TUpdateOptions Options;
};

struct TKeepCase {
  const char* Name;
  TAvrPart Part;
  TLinkKind Link;
};

void PrintTo(const TKeepCase& c, std::ostream* os) { *os << c.Name; }

class KeepAcrossTheUpdate : public EepromUpdateTest, public ::testing::WithParamInterface<TKeepCase> {};

TEST_P(KeepAcrossTheUpdate, FlashAndEepromHoldWhatTheyShouldByteForByte) {
  Controller(GetParam().Part);
  const TOutcome outcome = Update(GetParam().Link);
  ASSERT_TRUE(outcome.Ok()) << BoxText();
  ExpectFlashHoldsTheProgram();
  EXPECT_EQ(Target->Eeprom(), Stored);
  EXPECT_EQ(Target->EraseCount(), 1);
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::Restored);
  EXPECT_EQ(outcome.Eeprom.Bytes, static_cast<int>(Stored.size()));
  // Confirmed written back: the copy has done its work and goes.
  EXPECT_FALSE(std::filesystem::exists(CopyName()));
  EXPECT_THAT(Observer.Memo1, Contains("EEPROM saved: " + std::to_string(Stored.size()) + " bytes"));
  EXPECT_THAT(Observer.Memo1, Contains("EEPROM restored"));
  EXPECT_FALSE(Port.Connected());
}

const TKeepCase KeepCases[] = {
    {"AT90S4414Default", TAvrPart::AT90S4414, TLinkKind::Default},
    {"AT90S4414Fast", TAvrPart::AT90S4414, TLinkKind::Fast},
    {"AT90S4434Default", TAvrPart::AT90S4434, TLinkKind::Default},
    {"AT90S4434Fast", TAvrPart::AT90S4434, TLinkKind::Fast},
    {"AT90S8515Default", TAvrPart::AT90S8515, TLinkKind::Default},
    {"AT90S8515Fast", TAvrPart::AT90S8515, TLinkKind::Fast},
    {"AT90S8535Default", TAvrPart::AT90S8535, TLinkKind::Default},
    {"AT90S8535Fast", TAvrPart::AT90S8535, TLinkKind::Fast},
};

INSTANTIATE_TEST_SUITE_P(PartsAndLinks, KeepAcrossTheUpdate, ::testing::ValuesIn(KeepCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EepromUpdateTest, WithoutTheOptionTheEepromGoesWithTheErase) {
  Options.KeepEeprom = false;
  Controller(TAvrPart::AT90S8515);
  const TOutcome outcome = Update();
  ASSERT_TRUE(outcome.Ok()) << BoxText();
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::NotKept);
  EXPECT_EQ(Target->Eeprom(), std::vector<std::uint8_t>(512, 0xFF));
  EXPECT_THAT(Copies(), ::testing::IsEmpty());
  EXPECT_THAT(Observer.Memo1, Not(Contains("EEPROM restored")));
}

TEST_F(EepromUpdateTest, ALockedPartIsNotErasedAndTheMessageSaysWhy) {
  Controller(TAvrPart::AT90S8535, TAvrLock::UntilErase);
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::EepromLocked);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(Target->Eeprom(), Stored);
  EXPECT_THAT(BoxText(), HasSubstr("locked"));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was erased."));
  EXPECT_FALSE(Port.Connected());
}

TEST_F(EepromUpdateTest, ALockedPartIsErasedWhenLosingTheEepromWasAcceptedAndTheOutcomeSaysItWasLost) {
  Options.EepromLossAccepted = true;
  Controller(TAvrPart::AT90S8535, TAvrLock::UntilErase);
  const TOutcome outcome = Update();
  ASSERT_TRUE(outcome.Ok()) << BoxText();
  ExpectFlashHoldsTheProgram();
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::Lost);
  EXPECT_EQ(EepromFateText(outcome.Eeprom), "EEPROM lost: the controller was locked");
  EXPECT_THAT(Observer.Memo1, Contains("EEPROM lost: the controller was locked"));
  EXPECT_THAT(Observer.Memo1, Not(Contains("EEPROM restored")));
}

TEST_F(EepromUpdateTest, AFailedWriteBackNamesTheCopyAndTheCommandThatWritesItBack) {
  Controller(TAvrPart::AT90S8515);
  // A byte that wears out during the update: it no longer holds a 1 in bit 1.
  Observer.OnProcessMessages = [this] {
    if (Observer.Status == "Writing EEPROM...") Target->SetEepromStuckLow(0x101, 0x02);
  };
  const TOutcome outcome = Update(TLinkKind::Fast);
  EXPECT_EQ(outcome.Kind, TOutcomeKind::EepromNotRestored);
  EXPECT_EQ(outcome.Address, 0x101);
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::OnlyInCopy);
  EXPECT_EQ(outcome.Eeprom.File, CopyName());
  EXPECT_THAT(BoxText(), HasSubstr("not written back"));
  EXPECT_THAT(BoxText(), HasSubstr("karven-cli program --eeprom " + CopyName() + " --port COM3"));
  EXPECT_EQ(SavedFile(CopyName()), Stored);
  ExpectFlashHoldsTheProgram();
  EXPECT_FALSE(Port.Connected());
}

TEST_F(EepromUpdateTest, AnEepromThatCannotBeSavedStopsTheUpdateBeforeTheErase) {
  Controller(TAvrPart::AT90S4414);
  Options.EepromStem = (Folder / "missing-folder" / "saved").string();
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::EepromNotSaved);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_THAT(BoxText(), HasSubstr("missing-folder"));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was erased."));
}

// A flash write that fails leaves the controller to be updated again, but
// not its EEPROM erased: the saved copy goes back all the same.
TEST_F(EepromUpdateTest, AFailedFlashWriteStillWritesTheEepromBackAndSaysBoth) {
  Options.LockAfterUpdate = true;
  Controller(TAvrPart::AT90S8515);
  Target->SetStuckLow(3, 0x01);
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::Mismatch);
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::Restored);
  EXPECT_EQ(Target->Eeprom(), Stored);
  EXPECT_EQ(Target->LockMode(), 1) << "a failed update does not lock";
  EXPECT_FALSE(std::filesystem::exists(CopyName()));
  EXPECT_THAT(BoxText(), HasSubstr("Write Error!"));
  EXPECT_THAT(BoxText(), HasSubstr("EEPROM restored"));
}

TEST_F(EepromUpdateTest, TheLockBitsAreSetAfterASuccessfulUpdateWhenAsked) {
  Options.KeepEeprom = false;
  Options.LockAfterUpdate = true;
  Controller(TAvrPart::AT90S8515);
  ASSERT_TRUE(Update(TLinkKind::Fast).Ok()) << BoxText();
  EXPECT_EQ(Target->LockMode(), 3);
  ExpectFlashHoldsTheProgram();
  EXPECT_THAT(Observer.Memo1, Contains("Controller locked"));
}

// A port that fails, or a stop, while the EEPROM is only in its copy: the
// outcome (and so the box) names the copy and how to write it back.
struct TBreakCase {
  const char* Name;
  const char* Status;  // where it breaks: the status text shown then
  TOutcomeKind Kind;
};

void PrintTo(const TBreakCase& c, std::ostream* os) { *os << c.Name; }

class BrokenAfterTheErase : public EepromUpdateTest, public ::testing::WithParamInterface<TBreakCase> {};

TEST_P(BrokenAfterTheErase, NamesTheCopyAndTheCommandAndTheCopyHoldsTheEeprom) {
  Controller(TAvrPart::AT90S8515);
  int pumps = 0;
  Observer.OnProcessMessages = [&] {
    if (Observer.Status != GetParam().Status || ++pumps != 5) return;
    if (GetParam().Kind == TOutcomeKind::Stopped) throw TStopRequested{};
    Backend.FailNth(1, 31, TSimOpKind::SetRTS);
  };
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, GetParam().Kind);
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::OnlyInCopy);
  EXPECT_THAT(BoxText(), HasSubstr("EEPROM not written back: it is saved in " + CopyName()));
  EXPECT_THAT(BoxText(), HasSubstr("karven-cli program --eeprom " + CopyName() + " --port COM3"));
  EXPECT_EQ(SavedFile(CopyName()), Stored);
  EXPECT_FALSE(Port.Connected());
}

const TBreakCase BreakCases[] = {
    {"StopInTheFlashWrite", "Writing program memory...", TOutcomeKind::Stopped},
    {"StopInTheWriteBack", "Writing EEPROM...", TOutcomeKind::Stopped},
    {"PortFailureInTheFlashWrite", "Writing program memory...", TOutcomeKind::PortError},
    {"PortFailureInTheWriteBack", "Writing EEPROM...", TOutcomeKind::PortError},
};

INSTANTIATE_TEST_SUITE_P(Phases, BrokenAfterTheErase, ::testing::ValuesIn(BreakCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EepromUpdateTest, BeforeTheEraseAStopPassesOnAsItAlwaysHas) {
  Controller(TAvrPart::AT90S8515);
  Observer.OnProcessMessages = [this] {
    if (Observer.Status == "Reading EEPROM...") throw TStopRequested{};
  };
  EXPECT_THROW(Update(), TStopRequested);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(Target->Eeprom(), Stored);
  EXPECT_THAT(Copies(), ::testing::IsEmpty());
}

TEST_F(EepromUpdateTest, TwoRunsInTheSameSecondOnTheSamePortEachKeepACopyOfTheirOwn) {
  Controller(TAvrPart::AT90S8515);
  // Another run's copy, of another board, under the name this run would
  // take first.
  WriteProgram();
  const std::string another = EepromHexText(std::vector<std::uint8_t>(512, 0x42));
  std::ofstream(CopyName()) << another;
  Observer.OnProcessMessages = [this] {
    if (Observer.Status == "Writing program memory...") throw TStopRequested{};
  };
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Eeprom.File, CopyName("-2"));
  EXPECT_EQ(SavedFile(CopyName("-2")), Stored);
  std::ifstream other(CopyName());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), another);
}

// The retry of an update stopped after its erase: the EEPROM reads erased,
// and the copy of that update is still there.
TEST_F(EepromUpdateTest, AnErasedEepromWithAWaitingCopyIsNotSavedOverItAndNothingIsErased) {
  Controller(TAvrPart::AT90S8515);
  Observer.OnProcessMessages = [this] {
    if (Observer.Status == "Writing program memory...") throw TStopRequested{};
  };
  ASSERT_EQ(Update().Kind, TOutcomeKind::Stopped);
  ASSERT_EQ(Target->Eeprom(), std::vector<std::uint8_t>(512, 0xFF));
  const int erases = Target->EraseCount();

  Observer.OnProcessMessages = nullptr;
  Observer.ErrorBoxes.clear();
  Options.StartedUtc = "2026-12-13T12:40:00Z";
  const TOutcome retry = Update();
  EXPECT_EQ(retry.Kind, TOutcomeKind::EepromCopyWaiting);
  EXPECT_EQ(retry.Eeprom.File, CopyName());
  EXPECT_EQ(Target->EraseCount(), erases);
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was erased."));
  EXPECT_THAT(BoxText(), HasSubstr("karven-cli program --eeprom " + CopyName() + " --port COM3"));
  EXPECT_THAT(Copies(), ElementsAre(CopyName()));
  EXPECT_EQ(SavedFile(CopyName()), Stored);
}

TEST_F(EepromUpdateTest, OfSeveralWaitingCopiesTheNewestIsNamedAndOtherPortsAndFilesAreNotLookedAt) {
  Controller(TAvrPart::AT90S8515);
  Target->SetEeprom({});
  WriteProgram();
  for (const std::string& name : {ProgramFile.string() + ".COM3.20261213T120000Z.eeprom.hex",
                                  ProgramFile.string() + ".COM3.20261213T120000Z-3.eeprom.hex",
                                  ProgramFile.string() + ".COM3.20261213T120000Z-12.eeprom.hex",
                                  ProgramFile.string() + ".COM3.20261212T235959Z.eeprom.hex"})
    std::ofstream(name) << "copy";
  EXPECT_EQ(Update().Eeprom.File, ProgramFile.string() + ".COM3.20261213T120000Z-12.eeprom.hex");

  // Copies of another port, or another program file, or files that only
  // look alike, hold up nothing.
  for (const std::string& name : Copies()) std::filesystem::remove(name);
  for (const std::string& name :
       {ProgramFile.string() + ".COM4.20261213T120000Z.eeprom.hex",
        (Folder / "other.obj.COM3.20261213T120000Z.eeprom.hex").string(), ProgramFile.string() + ".COM3.eeprom.hex",
        ProgramFile.string() + ".eeprom.hex", ProgramFile.string() + ".COM3.20261213T120000Z.eeprom.hex.bak"})
    std::ofstream(name) << "copy";
  EXPECT_TRUE(Update().Ok()) << BoxText();
}

TEST_F(EepromUpdateTest, AnErasedEepromWithoutAWaitingCopyIsKeptAsAnyOther) {
  Controller(TAvrPart::AT90S8515);
  Target->SetEeprom({});
  const TOutcome outcome = Update();
  ASSERT_TRUE(outcome.Ok()) << BoxText();
  EXPECT_EQ(outcome.Eeprom.Fate, TEepromFate::Restored);
  EXPECT_THAT(Copies(), ::testing::IsEmpty());
}

// A blank board stopped in its update leaves a copy of an erased EEPROM; an
// erased EEPROM holds it whole, and so it must not pass for the copy of the
// board that was stopped after it.
TEST_F(EepromUpdateTest, ABlankBoardsCopyNeitherConfirmsNorHidesTheCopyOfTheBoardAfterIt) {
  Controller(TAvrPart::AT90S8515);
  Target->SetEeprom({});
  ASSERT_EQ(StoppedAfterTheErase("2026-12-13T12:00:00Z").Kind, TOutcomeKind::Stopped);
  const std::string blank = ProgramFile.string() + ".COM3.20261213T120000Z.eeprom.hex";
  ASSERT_TRUE(std::filesystem::exists(blank));
  Target->SetEeprom(Stored);
  const TOutcome second = StoppedAfterTheErase("2026-12-13T12:10:00Z");
  const std::string copy = ProgramFile.string() + ".COM3.20261213T121000Z.eeprom.hex";
  ASSERT_EQ(second.Eeprom.File, copy);
  const int erases = Target->EraseCount();

  Options.StartedUtc = "2026-12-13T12:20:00Z";
  const TOutcome retry = Update();
  EXPECT_EQ(retry.Kind, TOutcomeKind::EepromCopyWaiting);
  EXPECT_EQ(retry.Eeprom.File, copy);
  EXPECT_EQ(Target->EraseCount(), erases);
  EXPECT_THAT(BoxText(), HasSubstr("karven-cli program --eeprom " + copy + " --port COM3"));
  // The blank copy is held whole: it goes, and only itself.
  EXPECT_THAT(Observer.Memo1, Contains("EEPROM copy confirmed and removed: " + blank));
  EXPECT_THAT(Copies(), ElementsAre(copy));
  EXPECT_EQ(SavedFile(copy), Stored);
}

// A new build is the likeliest retry there is: the copy of the update with
// the old one is found wherever it lies.
TEST_F(EepromUpdateTest, ARetryWithAnotherProgramFileFindsTheCopyAndConfirmsItOnceItIsBack) {
  Controller(TAvrPart::AT90S8515);
  ProgramFile = Folder / "fw-1.2.obj";
  ASSERT_EQ(StoppedAfterTheErase("2026-12-13T12:34:56Z").Kind, TOutcomeKind::Stopped);
  const std::string copy = ProgramFile.string() + ".COM3.20261213T123456Z.eeprom.hex";
  ASSERT_EQ(SavedFile(copy), Stored);
  std::filesystem::create_directory(Folder / "build");
  ProgramFile = Folder / "build" / "fw-1.3.obj";
  const int erases = Target->EraseCount();

  Options.StartedUtc = "2026-12-13T12:40:00Z";
  const TOutcome retry = Update();
  EXPECT_EQ(retry.Kind, TOutcomeKind::EepromCopyWaiting);
  EXPECT_EQ(retry.Eeprom.File, copy);
  EXPECT_EQ(Target->EraseCount(), erases);
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was erased."));
  EXPECT_THAT(BoxText(), HasSubstr("karven-cli program --eeprom " + copy + " --port COM3"));

  // Written back as the command would: the next update confirms the copy.
  Target->SetEeprom(Stored);
  Observer.ErrorBoxes.clear();
  const TOutcome after = Update();
  ASSERT_TRUE(after.Ok()) << BoxText();
  EXPECT_THAT(Observer.Memo1, Contains("EEPROM copy confirmed and removed: " + copy));
  EXPECT_EQ(Target->Eeprom(), Stored);
  EXPECT_THAT(Copies(), ::testing::IsEmpty());
  EXPECT_TRUE(std::filesystem::is_empty(Folder / "waiting"));
}

TEST_F(EepromUpdateTest, ACopySetAsideIsTakenOffTheListAndHoldsUpNothing) {
  Controller(TAvrPart::AT90S8515);
  ASSERT_EQ(StoppedAfterTheErase("2026-12-13T12:34:56Z").Kind, TOutcomeKind::Stopped);
  std::filesystem::create_directory(Folder / "set-aside");
  std::filesystem::rename(CopyName(), Folder / "set-aside" / "copy.hex");
  Options.StartedUtc = "2026-12-13T12:40:00Z";
  ASSERT_TRUE(Update().Ok()) << BoxText();
  EXPECT_THAT(Observer.Memo1, Contains("EEPROM copy no longer there, taken off the list: " + CopyName()));
  EXPECT_TRUE(std::filesystem::is_empty(Folder / "waiting"));
}

// A copy on a USB stick that is not plugged in is out of reach, not gone:
// it may be the only one of this board's EEPROM.
TEST_F(EepromUpdateTest, ACopyWhoseFolderIsNotThereStopsTheUpdateAndStaysListed) {
  Controller(TAvrPart::AT90S8515);
  std::filesystem::create_directory(Folder / "stick");
  ProgramFile = Folder / "stick" / "fw-1.2.obj";
  ASSERT_EQ(StoppedAfterTheErase("2026-12-13T12:34:56Z").Kind, TOutcomeKind::Stopped);
  const std::string copy = ProgramFile.string() + ".COM3.20261213T123456Z.eeprom.hex";
  std::filesystem::rename(Folder / "stick", Folder / "unplugged");
  ProgramFile = Folder / "fw-1.3.obj";
  const int erases = Target->EraseCount();

  Options.StartedUtc = "2026-12-13T12:40:00Z";
  const TOutcome retry = Update();
  EXPECT_EQ(retry.Kind, TOutcomeKind::EepromCopyUnreadable);
  EXPECT_EQ(retry.Eeprom.File, copy);
  EXPECT_EQ(Target->EraseCount(), erases);
  EXPECT_THAT(BoxText(), HasSubstr("USB stick"));
  EXPECT_FALSE(std::filesystem::is_empty(Folder / "waiting"));

  // Plugged in again, the copy is found and named as any other.
  std::filesystem::rename(Folder / "unplugged", Folder / "stick");
  Options.StartedUtc = "2026-12-13T12:50:00Z";
  const TOutcome again = Update();
  EXPECT_EQ(again.Kind, TOutcomeKind::EepromCopyWaiting);
  EXPECT_EQ(again.Eeprom.File, copy);
  EXPECT_EQ(Target->EraseCount(), erases);
}

// A copy that cannot be read may hold any board's EEPROM, this one's too;
// the command that writes copies back would refuse it as well.
struct TUnreadableCase {
  const char* Name;
  bool Erased;  // the board as the retry finds it: erased, or holding another board's bytes
};

void PrintTo(const TUnreadableCase& c, std::ostream* os) { *os << c.Name; }

class AnUnreadableCopy : public EepromUpdateTest, public ::testing::WithParamInterface<TUnreadableCase> {};

TEST_P(AnUnreadableCopy, StopsTheUpdateBeforeTheEraseWithoutOfferingAWriteBack) {
  Controller(TAvrPart::AT90S8515);
  ASSERT_EQ(StoppedAfterTheErase("2026-12-13T12:34:56Z").Kind, TOutcomeKind::Stopped);
  std::ofstream(CopyName(), std::ios::trunc) << ":10000000 cut short\n";
  if (!GetParam().Erased) Target->SetEeprom(std::vector<std::uint8_t>(512, 0x42));
  const std::vector<std::uint8_t> before = Target->Eeprom();
  const int erases = Target->EraseCount();

  Options.StartedUtc = "2026-12-13T12:40:00Z";
  const TOutcome retry = Update();
  EXPECT_EQ(retry.Kind, TOutcomeKind::EepromCopyUnreadable);
  EXPECT_EQ(retry.Eeprom.File, CopyName());
  EXPECT_EQ(Target->EraseCount(), erases);
  EXPECT_EQ(Target->Eeprom(), before);
  EXPECT_THAT(BoxText(), HasSubstr("cannot be read: " + CopyName()));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was erased."));
  EXPECT_THAT(BoxText(), HasSubstr("Look at that file"));
  EXPECT_THAT(BoxText(), Not(HasSubstr("karven-cli program --eeprom")));
  EXPECT_THAT(Copies(), ElementsAre(CopyName()));
}

const TUnreadableCase UnreadableCases[] = {{"OnAnErasedBoard", true}, {"OnAnotherBoard", false}};

INSTANTIATE_TEST_SUITE_P(Boards, AnUnreadableCopy, ::testing::ValuesIn(UnreadableCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Where the waiting copies cannot be listed, any of them may be this
// board's. Each case is a failure that even root meets.
struct TUnlistedCase {
  const char* Name;
  const char* Index;  // the list's folder, in the test's folder; "" for none known
  const char* Stem;   // where the copies beside the program file are looked for; "" for the program file
  const char* Says;
};

void PrintTo(const TUnlistedCase& c, std::ostream* os) { *os << c.Name; }

class UnlistedCopies : public EepromUpdateTest, public ::testing::WithParamInterface<TUnlistedCase> {};

TEST_P(UnlistedCopies, StopTheUpdateBeforeTheErase) {
  Controller(TAvrPart::AT90S8515);
  std::ofstream(Folder / "plain-file") << "no folder";
  Options.CopyIndex = *GetParam().Index ? (Folder / GetParam().Index).string() : "";
  if (*GetParam().Stem) Options.EepromStem = (Folder / GetParam().Stem).string();
  const TOutcome outcome = Update();
  EXPECT_EQ(outcome.Kind, TOutcomeKind::EepromCopiesUnlisted);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(Target->Eeprom(), Stored);
  EXPECT_THAT(BoxText(), HasSubstr(GetParam().Says));
  EXPECT_THAT(BoxText(), HasSubstr("Nothing was erased."));
}

const TUnlistedCase UnlistedCases[] = {
    {"TheListIsNoFolder", "plain-file", "", "Cannot look for the EEPROM copies that earlier updates left waiting in "},
    {"TheProgramFilesFolderIsNoFolder", "waiting", "plain-file/saved", "plain-file: "},
    {"NoDataFolderIsKnown", "", "", "The user's data folder is not known"},
};

INSTANTIATE_TEST_SUITE_P(Failures, UnlistedCopies, ::testing::ValuesIn(UnlistedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
