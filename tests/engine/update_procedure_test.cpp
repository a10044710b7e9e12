/*
 * Runs the update procedure end to end on a simulated AVR target and serial backend, and checks
 * the controller table that identifies parts by signature. The `UpdateTest` fixture resets the
 * observer, writes object files into its own temporary folder and points `ProgramFile` at them.
 * Each test then calls `RunUpdate` and inspects the observer's memo lines, status texts, call
 * trace and error boxes; each box records the display and line state at the moment it appeared. It
 * also checks the target's flash and erase count, and the port lines. Failure cases are table rows
 * whose arrange function reaches fixture members made public for it. Several tests hook
 * `OnProcessMessages` to act part way through an update.
 */
#include "engine/procedures/update_procedure.h"

#include "engine/controller_table.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"
#include "platform/system_error_text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;

class UpdateTest : public TEngineTest {
protected:
  // The trace is cleared last, so every test starts with an empty trace whatever the reset
  // recorded.
  UpdateTest() {
    Observer.ResetDisplays();
    Observer.Trace.clear();
  }

  // An object file with words 0..highest, every fifth left out so that the
  // image has words that stay erased; the window names it.
  void WriteProgram(std::int32_t highest) {
    TObjectFileWriter file;
    // Word `highest` is always kept, so the file's size is `highest + 1` words. With `highest` =
    // 20, words 3, 8, 13 and 18 are left out, but word 20 is written.
    for (std::int32_t w = 0; w <= highest; ++w)
      if (w % 5 != 3 || w == highest)
        file.Word(static_cast<std::uint32_t>(w), static_cast<std::uint16_t>(w * 0x0101 ^ 0x5A3C));
    WriteFile(file);
  }

  // Every file goes to the same name, so a later write in the same test replaces the earlier file.
  void WriteFile(const TObjectFileWriter& file) {
    file.WriteTo(Folder / "program.obj");
    ProgramFile = (Folder / "program.obj").string();
  }

  // Level zero means DTR and RTS cleared and break set, and the port must be closed as well.
  void ExpectLevelZeroAndClosed() const {
    EXPECT_FALSE(Port.Connected());
    const TSimOutputs lines = Lines();
    EXPECT_FALSE(lines.DTR);
    EXPECT_FALSE(lines.RTS);
    EXPECT_TRUE(lines.Break);
  }

  // Reset means empty name and size panels, with the gauge hidden and at 0.
  void ExpectDisplaysReset() const {
    EXPECT_EQ(Observer.Ctype, "");
    EXPECT_EQ(Observer.FSize, "");
    EXPECT_FALSE(Observer.GaugeVisible);
    EXPECT_EQ(Observer.GaugeProgress, 0);
  }

  // Memo1 lines that this update added.
  std::vector<std::string> NewMemoLines() const { return {Observer.Memo1.begin() + 1, Observer.Memo1.end()}; }

  TTempFolder Folder;
};

// The table is looked up while compiling as well.
static_assert(FindCpu(0x1E9301) == &CpuTypes[2]);

TEST(ControllerTable, HoldsTheKnownControllersFoundByTheirSignatures) {
  struct TRow {
    const char* Name;
    std::uint32_t Signature;
    int FlashWords;
    int PageWords;
    int EepromBytes;
  };
  // The four AT90S parts first, as they always were; then their successors,
  // from their data sheets.
  const TRow rows[] = {
      {"90S4414", 0x1E9201, 2048, 0, 256},     {"90S4434", 0x1E9202, 2048, 0, 256},
      {"90S8515", 0x1E9301, 4096, 0, 512},     {"90S8535", 0x1E9303, 4096, 0, 512},
      {"ATmega8515", 0x1E9306, 4096, 32, 512}, {"ATmega8535", 0x1E9308, 4096, 32, 512},
      {"ATmega16", 0x1E9403, 8192, 64, 512},   {"ATmega32", 0x1E9502, 16384, 64, 1024},
  };
  // The row count must match exactly, so a controller added to the table needs its row here too.
  ASSERT_EQ(CpuTypes.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(CpuTypes[i].Name, rows[i].Name);
    EXPECT_EQ(CpuTypes[i].Signature, rows[i].Signature);
    EXPECT_EQ(CpuTypes[i].FlashWords, rows[i].FlashWords);
    EXPECT_EQ(CpuTypes[i].PageWords, rows[i].PageWords) << rows[i].Name;
    EXPECT_EQ(CpuTypes[i].EepromBytes, rows[i].EepromBytes) << rows[i].Name;
    EXPECT_EQ(FindCpu(rows[i].Signature), &CpuTypes[i]) << rows[i].Name;
    // The whole flash fits the image the tool holds.
    EXPECT_LE(2 * static_cast<std::size_t>(CpuTypes[i].FlashWords), TBupdate::FlashBytes);
  }
  // None of these is found: all zeros, all ones, two signatures next to known ones, and the
  // signature a locked part reads as.
  for (const std::uint32_t none : {0x000000u, 0xFFFFFFu, 0x1E9302u, 0x1E9101u, TBupdate::LockedSignature})
    EXPECT_EQ(FindCpu(none), nullptr) << none;
}

// `Finished` clears the name, hides the gauge, sets it to 0 and clears the size, in that order.
TEST_F(UpdateTest, AFinishedRunEmptiesThePanelsAndHidesTheGauge) {
  Observer.Trace.clear();
  Observer.Finished();
  EXPECT_THAT(Observer.Trace, ElementsAre("ctype:", "gauge:hidden", "gauge:0", "fsize:"));
}

// `Cpu()` throws until a controller has been identified.
TEST_F(UpdateTest, NoControllerIsKnownBeforeOneAnswered) {
  EXPECT_THROW(static_cast<void>(Engine.Cpu()), std::logic_error);
}

// The engine neither beeps nor opens a box: it tells the failure once, as
// its outcome, and the front end shows it (the window beeps, then its box
// captioned "Error"; see the window's tests).
TEST_F(UpdateTest, AFailureIsToldOnceAsTheOutcomeItReturns) {
  ProgramFile = (Folder / "missing.obj").string();
  Updated = RunUpdate(Engine, Link, Named());
  ASSERT_EQ(Observer.Failures.size(), 1u);
  EXPECT_EQ(Observer.Failures[0].Kind, TOutcomeKind::FileNotFound);
  EXPECT_EQ(Observer.Failures[0].Kind, Updated.Kind);
  // `Failures` holds one entry of the same kind as the returned outcome. The trace shows the beep
  // before the box with the message text.
  EXPECT_THAT(Observer.Trace, ElementsAre("beep", "box:File not found!"));
}

// `CpuIndex` is the row in `CpuTypes` the part must be matched to; `Highest` is the last word
// written.
struct TSuccessCase {
  TAvrPart Part;
  const char* Name;
  std::int32_t CpuIndex;
  std::int32_t Highest;
};

class UpdateSuccessTest : public UpdateTest, public ::testing::WithParamInterface<TSuccessCase> {};

TEST_P(UpdateSuccessTest, ProgramsTheFileAndLeavesEverythingAsBefore) {
  AttachTarget(GetParam().Part);
  WriteProgram(GetParam().Highest);

  Updated = RunUpdate(Engine, Link, Named());

  EXPECT_TRUE(Observer.ErrorBoxes.empty()) << Observer.ErrorBoxes.front().Text;
  EXPECT_EQ(Engine.Controller, &CpuTypes[static_cast<std::size_t>(GetParam().CpuIndex)]);
  EXPECT_EQ(Engine.Signature, CpuTypes[static_cast<std::size_t>(GetParam().CpuIndex)].Signature);
  EXPECT_THAT(Observer.Trace, Contains(std::string("ctype:") + GetParam().Name));
  EXPECT_THAT(Observer.Trace, Contains("fsize:" + std::to_string(GetParam().Highest + 1) + " Words"));
  // The erase status comes first, then an empty text, then the write status; no other status text
  // appears.
  EXPECT_THAT(Observer.StatusTexts, ElementsAre("Erasing Controller...", "", "Writing program memory..."));
  // The enable response and the signature read twice.
  EXPECT_EQ(Observer.Memo1.size(), 4u);
  ExpectFlashHoldsTheImage();
  EXPECT_EQ(Target->EraseCount(), 1);
  ExpectDisplaysReset();
  ExpectLevelZeroAndClosed();
  // The displays are reset before the port's close, which is the last traced call.
  EXPECT_EQ(Observer.Trace.back(), "close");
}

// Each `Highest` lies within its part's flash; for example, 0x1FF is the last of the 4414's 2048
// words only in name, since 512 words are written.
INSTANTIATE_TEST_SUITE_P(Controllers, UpdateSuccessTest,
                         ::testing::Values(TSuccessCase{TAvrPart::AT90S4414, "90S4414", 0, 0x1FF},
                                           TSuccessCase{TAvrPart::AT90S4434, "90S4434", 1, 0x2A0},
                                           TSuccessCase{TAvrPart::AT90S8515, "90S8515", 2, 0x3FF},
                                           TSuccessCase{TAvrPart::AT90S8535, "90S8535", 3, 0x123}),
                         [](const auto& info) { return std::string("AT") + info.param.Name; });

TEST_F(UpdateTest, AWholeFlashOfTheBiggestControllerIsProgrammedWithEveryWait) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteProgram(4095);

  Updated = RunUpdate(Engine, Link, Named());

  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  ExpectFlashHoldsTheImage();
  EXPECT_THAT(Observer.Trace, Contains("fsize:4096 Words"));
  // Two levels of sync, the erase, 10 ms per word and two final levels: the
  // controller model saw every one of them.
  EXPECT_EQ(Clock.SleptMicros(), (200 + 100 + 4096 * 10 + 200) * 1000);
  // The gauge's maximum is the last word's index, 4095, not the count of 4096.
  EXPECT_EQ(Observer.GaugeMaxima.back(), 4095);
}

TEST_F(UpdateTest, AfterASuccessfulWriteTheLinesGoToLevelZeroTwiceBeforeTheClose) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteProgram(2);
  // `WriteProgram(2)` writes words 0 to 2, so logging starts at the pump of word 2, and the calls
  // after it form the tail.
  Observer.OnProcessMessages = [this] {
    // From the pump of the last word on, every port call is logged.
    if (Observer.GaugeProgress == 2) Backend.SetLogging(true);
  };

  Updated = RunUpdate(Engine, Link, Named());

  const std::vector<TSimOp> tail = LinkOps();
  // The last eight calls are two level-zero triples, then the purge and the close.
  ASSERT_GE(tail.size(), 6u + 2u);
  std::vector<TSimOpKind> kinds;
  std::vector<bool> values;
  for (auto it = tail.end() - 8; it != tail.end(); ++it) {
    kinds.push_back(it->Kind);
    values.push_back(it->Value);
  }
  EXPECT_THAT(kinds, ElementsAre(TSimOpKind::SetDTR, TSimOpKind::SetRTS, TSimOpKind::SetBreak,  //
                                 TSimOpKind::SetDTR, TSimOpKind::SetRTS, TSimOpKind::SetBreak,  //
                                 TSimOpKind::Purge, TSimOpKind::Close));
  EXPECT_THAT(values, ElementsAre(false, false, true, false, false, true, false, false));
  const auto& last = tail;
  // The tail is DTR, RTS, BRK, DTR, RTS, BRK, Purge, Close. The two checks take the time from each
  // break to the next call, so each level is followed by its 100 ms.
  EXPECT_GE(last[last.size() - 5].TimeMicros - last[last.size() - 6].TimeMicros, 100'000);
  EXPECT_GE(last[last.size() - 2].TimeMicros - last[last.size() - 3].TimeMicros, 100'000);
}

TEST_F(UpdateTest, ALockedControllerIsErasedOnceAndThenProgrammed) {
  AttachTarget(TAvrPart::AT90S8515, TAvrLock::UntilErase);
  WriteProgram(20);

  Updated = RunUpdate(Engine, Link, Named());

  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  const std::vector<std::string> memo = NewMemoLines();
  // Each sync attempt adds three memo lines: the enable response, then the signature twice. The
  // first attempt reads the locked signature, its erase clears the lock, and the second attempt
  // reads 0x1E9301. That makes two erases.
  ASSERT_EQ(memo.size(), 6u);
  EXPECT_EQ(memo[1], "00000102");
  EXPECT_EQ(memo[2], "00000102");
  EXPECT_EQ(memo[3].substr(4), "5300");
  EXPECT_EQ(memo[4], "001E9301");
  EXPECT_EQ(memo[5], "001E9301");
  EXPECT_EQ(Target->EraseCount(), 2);
  ExpectFlashHoldsTheImage();
  ExpectLevelZeroAndClosed();
}

TEST_F(UpdateTest, AControllerLockedForGoodIsTriedFourTimesThenUnknown) {
  AttachTarget(TAvrPart::AT90S8515, TAvrLock::Forever);
  WriteProgram(20);

  Updated = RunUpdate(Engine, Link, Named());

  const std::vector<std::string> memo = NewMemoLines();
  // Four attempts of three lines each give 12 lines. Every signature line reads locked, and the
  // enable responses are left unchecked.
  ASSERT_EQ(memo.size(), 12u);
  for (std::size_t i = 0; i < memo.size(); ++i)
    if (i % 3 != 0) {
      EXPECT_EQ(memo[i], "00000102") << "line " << i;
    }
  EXPECT_EQ(Target->EraseCount(), 4);
  ASSERT_EQ(Observer.ErrorBoxes.size(), 1u);
  // The signature in the box is six hex digits.
  EXPECT_EQ(Observer.ErrorBoxes[0].Text, "Unknown Controller!\r000102");
  // Four sync attempts of two levels and an erase each, then the last level.
  EXPECT_EQ(Clock.SleptMicros(), (4 * 300 + 100) * 1000);
}

class UpdateFailureTest;

// The rows of the failure table, each from its own start.
struct TFailureCase {
  const char* Name;
  // Runs before the update to set up the board, the file or hooks for its row.
  std::function<void(UpdateFailureTest&)> Arrange;
  std::string Message;
  std::optional<std::vector<std::string>> Memo;  // the lines this update adds
  bool PortOpened;                               // false: nothing but the box
  bool ReachedTheController;                     // name and gauge shown, reset afterwards
  int Erases = 0;                                // chip erases that the controller saw
};

class UpdateFailureTest : public UpdateTest, public ::testing::WithParamInterface<TFailureCase> {
public:
  // The arrangements of the table reach these from outside.
  using UpdateTest::Attach;
  using UpdateTest::AttachTarget;
  using UpdateTest::Folder;
  using UpdateTest::Observer;
  using UpdateTest::ProgramFile;
  using UpdateTest::WriteFile;
  using UpdateTest::WriteProgram;
};

TEST_P(UpdateFailureTest, ShowsOneErrorBoxThenPutsTheLinesToLevelZeroAndCloses) {
  const TFailureCase& c = GetParam();
  c.Arrange(*this);

  Updated = RunUpdate(Engine, Link, Named());

  ASSERT_EQ(Observer.ErrorBoxes.size(), 1u);
  const TErrorBoxSeen& box = Observer.ErrorBoxes[0];
  EXPECT_EQ(box.Caption, "Error");
  EXPECT_EQ(box.Text, c.Message);
  EXPECT_TRUE(box.BeepedFirst);
  // `Target` is set only when the row attached a part.
  if (Target) {
    EXPECT_EQ(Target->EraseCount(), c.Erases);
  }
  if (c.Memo) {
    EXPECT_THAT(NewMemoLines(), ElementsAreArray(*c.Memo));
  }

  // An update stopped before the port opens adds no memo line and no status text.
  if (!c.PortOpened) {
    EXPECT_THAT(Observer.Trace, Not(Contains("open")));
    EXPECT_TRUE(Backend.OpenPort().empty());
    EXPECT_TRUE(Observer.StatusTexts.empty());
    EXPECT_EQ(Observer.Memo1.size(), 1u);
    return;
  }
  // The box comes up while the port is open at level 1; the end steps
  // follow once it is closed.
  EXPECT_TRUE(box.Moment.PortOpen);
  EXPECT_TRUE(box.Moment.DTR);
  EXPECT_TRUE(box.Moment.RTS);
  EXPECT_FALSE(box.Moment.Break);
  ExpectLevelZeroAndClosed();
  // Rows that got past identification showed a name and the gauge in the box and reset them
  // afterwards; the others must not touch any display at all.
  if (c.ReachedTheController) {
    EXPECT_NE(box.Moment.Ctype, "");
    EXPECT_TRUE(box.Moment.GaugeVisible);
    ExpectDisplaysReset();
  } else {
    for (const std::string& call : Observer.Trace)
      EXPECT_TRUE(call.rfind("ctype:", 0) != 0 && call.rfind("fsize:", 0) != 0 && call.rfind("gauge", 0) != 0)
          << "the displays were touched: " << call;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Findings, UpdateFailureTest,
    ::testing::Values(TFailureCase{"EmptyName", [](UpdateFailureTest&) {}, "File not found!", std::nullopt, false,
                                   false},
                      TFailureCase{"Folder",
                                   [](UpdateFailureTest& f) {
                                     f.AttachTarget(TAvrPart::AT90S8515);
                                     // A folder path is refused with the same message as a missing
                                     // file.
                                     f.ProgramFile = f.Folder.Path().string();
                                   },
                                   "File not found!", std::nullopt, false, false},
                      TFailureCase{"MissingFile",
                                   [](UpdateFailureTest& f) {
                                     f.AttachTarget(TAvrPart::AT90S8515);
                                     f.ProgramFile = (f.Folder / "missing.obj").string();
                                   },
                                   "File not found!", std::nullopt, false, false},
                      TFailureCase{"NoControllerCtsOff",
                                   [](UpdateFailureTest& f) {
                                     // With no controller and CTS off, every sample reads as a
                                     // one.
                                     f.Attach(std::make_shared<TFixedLines>());
                                     f.WriteProgram(5);
                                   },
                                   "Sync Error: \rFFFFFFFF",
                                   std::vector<std::string>{"FFFFFFFF", "00FFFFFF", "00FFFFFF"}, true, false},
                      TFailureCase{"NoControllerCtsOn",
                                   [](UpdateFailureTest& f) {
                                     // With CTS on, every sample reads as a zero.
                                     TModemLines on;
                                     on.CTS = true;
                                     f.Attach(std::make_shared<TFixedLines>(on));
                                     f.WriteProgram(5);
                                   },
                                   "Sync Error: \r00000000",
                                   std::vector<std::string>{"00000000", "00000000", "00000000"}, true, false},
                      TFailureCase{"UnknownController",
                                   [](UpdateFailureTest& f) {
                                     // Signature 0x1E9101 is not in the table.
                                     f.AttachTarget(TAvrPart::AT90S2313);
                                     f.WriteProgram(5);
                                   },
                                   "Unknown Controller!\r1E9101", std::nullopt, true, false},
                      TFailureCase{"ShortObjectFile",
                                   [](UpdateFailureTest& f) {
                                     f.AttachTarget(TAvrPart::AT90S8515);
                                     // The file is cut to 7 bytes. It is read only after the
                                     // controller is identified, hence the displays.
                                     f.WriteFile(TObjectFileWriter().Word(1, 0x1111).CutTo(7));
                                   },
                                   "I/O-Error #100\rthe file ends too early", std::nullopt, true, true},
                      TFailureCase{"ObjectFileGoneBeforeTheLoad",
                                   [](UpdateFailureTest& f) {
                                     f.AttachTarget(TAvrPart::AT90S8515);
                                     f.WriteProgram(5);
                                     // The pump that shows the controller's name lets
                                     // another program remove the file.
                                     f.Observer.OnProcessMessages = [&f] {
                                       // This runs at every pump, so the file is gone by the time
                                       // it is loaded.
                                       std::filesystem::remove(f.Folder / "program.obj");
                                     };
                                   },
                                   // The system's own words for a missing file, in its language.
                                   "I/O-Error #2\r" + SystemErrorText(2), std::nullopt, true, true},
                      TFailureCase{"ObjectFileWithoutRecords",
                                   [](UpdateFailureTest& f) {
                                     f.AttachTarget(TAvrPart::AT90S8515);
                                     f.WriteFile(TObjectFileWriter());
                                   },
                                   "I/O-Error #103\rnot a program file: it holds no records", std::nullopt, true, true},
                      TFailureCase{"AddressBeyondTheImage",
                                   [](UpdateFailureTest& f) {
                                     f.AttachTarget(TAvrPart::AT90S8515);
                                     // Word 0x8000 is byte 0x10000, the first byte past 64 KiB.
                                     f.WriteFile(TObjectFileWriter().Word(1, 0x1111).Word(0x8000, 0x2222));
                                   },
                                   "I/O-Error #101\rnot a program file: a record's address lies beyond 64 KiB",
                                   std::nullopt, true, true},
                      TFailureCase{"TooLargeForA8515",
                                   [](UpdateFailureTest& f) {
                                     f.AttachTarget(TAvrPart::AT90S8515);
                                     // Words 0 to 4096 are 4097, one more than the 8515's 4096.
                                     f.WriteProgram(4096);
                                   },
                                   "File too large!\r4097 / 4096 Words", std::nullopt, true, true},
                      TFailureCase{"TooLargeForA4414",
                                   [](UpdateFailureTest& f) {
                                     f.AttachTarget(TAvrPart::AT90S4414);
                                     f.WriteProgram(2048);
                                   },
                                   "File too large!\r2049 / 2048 Words", std::nullopt, true, true},
                      TFailureCase{"ByteReadsBackDifferent",
                                   [](UpdateFailureTest& f) {
                                     // Bit 0 of word 7's low byte cannot be programmed, and the
                                     // file wants it as 0x01. Verification fails after the one
                                     // erase.
                                     f.AttachTarget(TAvrPart::AT90S8515).SetStuckLow(2 * 7, 0x01);
                                     f.WriteFile(TObjectFileWriter().Word(7, 0x0001).Word(20, 0x2020));
                                   },
                                   "Write Error!", std::nullopt, true, true, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

class UpdateRefusedFileTest;

// Files that are refused after the controller was identified and before it
// is erased.
struct TRefusedFileCase {
  const char* Name;
  std::function<void(UpdateRefusedFileTest&)> Write;
  std::string Message;
  // The size panel's text while the box is up shows how far the file got. Files that fail to load
  // leave it empty.
  std::string FSize;  // shown while the box is up
};

class UpdateRefusedFileTest : public UpdateTest, public ::testing::WithParamInterface<TRefusedFileCase> {
public:
  using UpdateTest::Folder;
  using UpdateTest::Observer;
  using UpdateTest::ProgramFile;
  using UpdateTest::WriteFile;
  using UpdateTest::WriteProgram;
};

TEST_P(UpdateRefusedFileTest, LeavesTheControllerUntouched) {
  TAvrTarget& target = AttachTarget(TAvrPart::AT90S8515);
  std::vector<std::uint8_t> before(2 * 4096);
  // A pattern unlike the erased state, so any erase or write would change the comparison.
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<std::uint8_t>(i * 13);
  target.SetFlash(before);
  GetParam().Write(*this);

  Updated = RunUpdate(Engine, Link, Named());

  ASSERT_EQ(Observer.ErrorBoxes.size(), 1u);
  EXPECT_EQ(Observer.ErrorBoxes[0].Text, GetParam().Message);
  EXPECT_EQ(Observer.ErrorBoxes[0].Moment.FSize, GetParam().FSize);
  EXPECT_EQ(Target->EraseCount(), 0);
  EXPECT_EQ(target.Flash(), before);
  // No status text at all means the erase never started.
  EXPECT_THAT(Observer.StatusTexts, ElementsAre());
}

INSTANTIATE_TEST_SUITE_P(
    Files, UpdateRefusedFileTest,
    ::testing::Values(
        TRefusedFileCase{"TooLargeForTheController", [](UpdateRefusedFileTest& f) { f.WriteProgram(4096); },
                         "File too large!\r4097 / 4096 Words", "4097 Words"},
        TRefusedFileCase{"ObjectFileWithoutRecords",
                         [](UpdateRefusedFileTest& f) { f.WriteFile(TObjectFileWriter().Word(5, 0x1234).End(12)); },
                         "I/O-Error #103\rnot a program file: it holds no records", ""},
        // Its first bytes read as an end offset below the start offset.
        TRefusedFileCase{"TextFilePickedByMistake",
                         [](UpdateRefusedFileTest& f) {
                           // A short text file, which the loader refuses as holding no records.
                           std::ofstream(f.Folder / "notes.txt") << "Hello world: firmware notes\n";
                           f.ProgramFile = (f.Folder / "notes.txt").string();
                         },
                         "I/O-Error #103\rnot a program file: it holds no records", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UpdateTest, AnObjectFileThatFailsToLoadLeavesTheControllerUnerased) {
  AttachTarget(TAvrPart::AT90S8515);
  // A three-byte file fails to load after identification: the box shows the name but no size, and
  // nothing is erased.
  WriteFile(TObjectFileWriter().CutTo(3));

  Updated = RunUpdate(Engine, Link, Named());

  EXPECT_EQ(Target->EraseCount(), 0);
  ASSERT_EQ(Observer.ErrorBoxes.size(), 1u);
  EXPECT_EQ(Observer.ErrorBoxes[0].Moment.Ctype, "90S8515");
  EXPECT_EQ(Observer.ErrorBoxes[0].Moment.FSize, "");
}

TEST_F(UpdateTest, AWriteErrorShowsWithTheGaugeAtTheFailingWord) {
  // The high byte of word 300 is 0x77; its bit 4 cannot be programmed.
  AttachTarget(TAvrPart::AT90S8515).SetStuckLow(2 * 300 + 1, 0x10);
  WriteProgram(400);

  Updated = RunUpdate(Engine, Link, Named());

  ASSERT_EQ(Observer.ErrorBoxes.size(), 1u);
  EXPECT_EQ(Observer.ErrorBoxes[0].Text, "Write Error!");
  // The box comes up with the gauge still at the failing word.
  EXPECT_EQ(Observer.ErrorBoxes[0].Moment.GaugeProgress, 300);
  EXPECT_TRUE(Observer.ErrorBoxes[0].Moment.GaugeVisible);
  EXPECT_EQ(Target->Flash()[2 * 301], 0xFF) << "nothing after the failing word is written";
  ExpectDisplaysReset();
  ExpectLevelZeroAndClosed();
}

TEST_F(UpdateTest, APortThatCannotBeOpenedEndsTheUpdateWithTheComponentsError) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteProgram(5);
  Port.SetPort("COM9");

  // An open failure leaves `RunUpdate` as an exception instead of a box. The memo is untouched and
  // the port stays unconnected.
  try {
    Updated = RunUpdate(Engine, Link, Named());
    FAIL() << "no error from the port";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "Unable to open com port (win error code: 2)");
  }
  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  EXPECT_EQ(Observer.Memo1, std::vector<std::string>{"Memo1"});
  EXPECT_FALSE(Port.Connected());
}

// An adapter pulled out just before the end refuses the purge of the
// closing (22 is ERROR_BAD_COMMAND); the port is released all the same, so
// the next update, with the adapter back, opens it afresh.
TEST_F(UpdateTest, AnAdapterGoneAtTheCloseIsReleasedAndTheNextUpdateWorks) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteProgram(5);
  Backend.FailNth(1, 22, TSimOpKind::Purge);  // the update's only purge is that of its close

  try {
    Updated = RunUpdate(Engine, Link, Named());
    FAIL() << "the refused purge went unseen";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "PurgeComm function failed (win error code: 22)");
  }
  // The port is released even though the purge threw, and the close is still traced last.
  EXPECT_FALSE(Port.Connected());
  EXPECT_TRUE(Backend.OpenPort().empty());
  EXPECT_EQ(Observer.Trace.back(), "close");

  Observer.Trace.clear();
  Updated = RunUpdate(Engine, Link, Named());
  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  // The second update opens the port exactly once, showing the first one left nothing open.
  EXPECT_EQ(std::count(Observer.Trace.begin(), Observer.Trace.end(), "open"), 1);
  ExpectFlashHoldsTheImage();
  ExpectLevelZeroAndClosed();
}

TEST_F(UpdateTest, ALineFailureWhileWritingLeavesThePortOpenAndTheDisplaysAsTheyWere) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteProgram(100);
  Observer.OnProcessMessages = [this] {
    // The hook arms the backend at the pump of word 10, while the gauge shows, to fail an RTS
    // change with code 31.
    if (Observer.GaugeVisible && Observer.GaugeProgress == 10) Backend.FailNth(50, 31, TSimOpKind::SetRTS);
  };

  try {
    Updated = RunUpdate(Engine, Link, Named());
    FAIL() << "the line failure did not leave the update";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "EscapeCommFunction function failed (win error code: 31)");
  }
  // A line failure while writing leaves `RunUpdate` as an exception, with no box and no close. The
  // port stays open, and the displays keep the name, the gauge at 10 and the write status.
  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  EXPECT_TRUE(Port.Connected());
  EXPECT_EQ(Observer.Ctype, "90S8515");
  EXPECT_TRUE(Observer.GaugeVisible);
  EXPECT_EQ(Observer.GaugeProgress, 10);
  EXPECT_EQ(Observer.Status, "Writing program memory...");
  EXPECT_THAT(Observer.Trace, Not(Contains("close")));
}
}  // namespace
