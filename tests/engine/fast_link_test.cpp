// The fast link against the simulated controller: whole updates on every
// controller, the calls that make up its bits, data polling and its ends.

#include "engine/controller_table.h"
#include "engine/links/fast_link.h"
#include "engine/links/fast_spi_link.h"
#include "engine/procedures/instructions.h"
#include "engine/links/spi_link.h"
#include "engine/procedures/update_procedure.h"
#include "engine/protocol/write_timing.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace {
using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t BitDelay = TTiming::BitDelayMicros;
// The waits of an update around its writing: two levels of sync, the erase,
// the two final levels.
constexpr std::int64_t UpdateWaitsMicros = (200 + 100 + 200) * 1000;

// One instruction as the controller saw it go out, decoded from the sim log:
// a bit is the data line at a rising SCK edge (RTS cleared after being set),
// and it was read when CTS was read while SCK was low before that edge.
struct TSentInstruction {
  Bytes Out;
  std::vector<int> BitsRead;  // per byte, how many of its bits were read back
  std::size_t Calls = 0;      // port calls from its first line change to its last edge

  bool IsWrite() const { return (Out[0] & 0xF7) == 0x40; }
  bool IsRead() const { return (Out[0] & 0xF7) == 0x20; }
};

std::vector<TSentInstruction> SentInstructions(const std::vector<TSimOp>& log) {
  std::vector<TSentInstruction> sent;
  TSentInstruction current;
  bool dtrOn = false;
  bool sckLow = false;
  bool bitRead = false;
  unsigned byte = 0;
  int bits = 0;
  int read = 0;
  std::size_t calls = 0;
  for (const TSimOp& op : log) {
    if (op.Kind == TSimOpKind::SetDTRAndRTS) {
      dtrOn = op.Value;
      sckLow = op.RtsValue;
    } else if (op.Kind == TSimOpKind::SetDTR) {
      dtrOn = op.Value;
    } else if (op.Kind == TSimOpKind::GetModemStatus) {
      // Reads of the line notifications come between words, with SCK high.
      if (!sckLow) continue;
      bitRead = true;
    } else if (op.Kind != TSimOpKind::SetRTS) {
      continue;
    }
    ++calls;
    if (op.Kind != TSimOpKind::SetRTS) continue;
    const bool rising = sckLow && !op.Value;
    sckLow = op.Value;
    if (!rising) continue;
    byte = (byte << 1) | (dtrOn ? 0u : 1u);
    read += bitRead ? 1 : 0;
    bitRead = false;
    if (++bits < 8) continue;
    current.Out.push_back(static_cast<std::uint8_t>(byte));
    current.BitsRead.push_back(read);
    byte = 0;
    bits = read = 0;
    if (current.Out.size() < 4) continue;
    current.Calls = calls;
    sent.push_back(current);
    current = {};
    calls = 0;
  }
  return sent;
}

class FastLinkTest : public TEngineTest {
protected:
  FastLinkTest() { Observer.ResetDisplays(); }

  TFastLink Fast{Port, Clock};

  // A controller that refuses any edge sooner than the bit delay after the
  // last SCK or MOSI change: the link must give the data line a full bit
  // delay before every rising edge.
  TAvrTarget& AttachStrictTarget(TAvrPart part) {
    TAvrTarget& target = AttachTarget(part);
    target.SetMinimumEdgeTime(BitDelay);
    return target;
  }

  // Words 0..highest: every fifth left out (erased, 0xFFFF); low bytes run
  // through all 256 values, high bytes repeat 0x7F, 0xFF and two others.
  void WriteProgram(std::int32_t highest) {
    static constexpr std::uint8_t HighBytes[] = {0x7F, 0xFF, 0x12, 0xA5};
    TObjectFileWriter file;
    for (std::int32_t w = 0; w <= highest; ++w) {
      if (w % 5 == 4 && w != highest) continue;
      const auto lo = static_cast<std::uint8_t>(w * 37 + 11);
      file.Word(static_cast<std::uint32_t>(w), static_cast<std::uint16_t>(HighBytes[w % 4] << 8 | lo));
    }
    WriteFile(file);
  }

  void WriteFile(const TObjectFileWriter& file) {
    file.WriteTo(Folder / "program.obj");
    ProgramFile = (Folder / "program.obj").string();
  }

  // Bytes of the loaded image that equal the controller's polling value:
  // each of those is written with the full write time as a fixed wait.
  std::int64_t PollValueBytes(std::uint8_t pollValue) const {
    const auto end = Engine.FlashImage.begin() + 2 * Engine.WordCount();
    return std::count_if(Engine.FlashImage.begin(), end, [&](std::uint8_t b) { return b == pollValue && b != 0xFF; });
  }

  // The bytes the fast link polls: neither erased nor the polling value.
  std::int64_t PolledBytes(std::uint8_t pollValue) const {
    const auto end = Engine.FlashImage.begin() + 2 * Engine.WordCount();
    return std::count_if(Engine.FlashImage.begin(), end, [&](std::uint8_t b) { return b != pollValue && b != 0xFF; });
  }

  void ExpectLevelZeroAndClosed() const {
    EXPECT_FALSE(Port.Connected());
    EXPECT_FALSE(Lines().DTR);
    EXPECT_FALSE(Lines().RTS);
    EXPECT_TRUE(Lines().Break);
  }

  TTempFolder Folder;
};

// A byte being written reads as the polling value until it is done; polling
// can only tell "done" from "busy" for other values.
TEST_F(FastLinkTest, TheControllerTableKnowsEachControllersPollingValue) {
  const std::uint8_t pollValues[] = {0x7F, 0xFF, 0x7F, 0xFF};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(CpuTypes[i].PollValue, pollValues[i]) << CpuTypes[i].Name;
}

// --- whole updates ---------------------------------------------------------

struct TProgramCase {
  const char* Name;
  TAvrPart Part;
  std::int32_t Highest;
  std::int64_t CallCostMicros;  // per port call, in virtual time
};

void PrintTo(const TProgramCase& c, std::ostream* os) { *os << c.Name; }

class FastLinkProgramTest : public FastLinkTest, public ::testing::WithParamInterface<TProgramCase> {};

TEST_P(FastLinkProgramTest, ProgramsAndVerifiesEveryWordWithoutFixedWaits) {
  const TProgramCase& c = GetParam();
  AttachStrictTarget(c.Part);
  if (c.CallCostMicros > 0) Backend.SetCallCost([this, cost = c.CallCostMicros] { Clock.Advance(cost); });
  WriteProgram(c.Highest);

  Updated = RunUpdate(Engine, Fast, Named());

  ASSERT_TRUE(Observer.ErrorBoxes.empty()) << Observer.ErrorBoxes.front().Text;
  ExpectFlashHoldsTheImage();
  EXPECT_EQ(Target->RefusedEdges(), 0) << "an edge came sooner than the bit delay";
  EXPECT_EQ(Target->EraseCount(), 1);
  const std::uint8_t pollValue = Engine.Cpu().PollValue;
  // Fixed waits only for the polling value; a polled byte sleeps through
  // most of the write first, unless one read outlasts the write anyway.
  const std::int64_t fixedWaits = UpdateWaitsMicros + LongestWriteMicros * PollValueBytes(pollValue);
  if (c.CallCostMicros >= 250) {
    EXPECT_EQ(Clock.SleptMicros(), fixedWaits);
  } else {
    EXPECT_GE(Clock.SleptMicros(), fixedWaits);
    EXPECT_LE(Clock.SleptMicros(), fixedWaits + 3000 * PolledBytes(pollValue));
  }
  EXPECT_THAT(Observer.StatusTexts, ElementsAre("Erasing Controller...", "", "Writing program memory..."));
  EXPECT_EQ(Observer.GaugeMaxima.back(), c.Highest);
  ExpectLevelZeroAndClosed();
}

INSTANTIATE_TEST_SUITE_P(
    ControllersAndSizes, FastLinkProgramTest,
    ::testing::Values(TProgramCase{"AT90S4414OneWord", TAvrPart::AT90S4414, 0, 0},
                      TProgramCase{"AT90S4414Part", TAvrPart::AT90S4414, 0x2A5, 0},
                      TProgramCase{"AT90S4414Full", TAvrPart::AT90S4414, 2047, 0},
                      TProgramCase{"AT90S4434OneWord", TAvrPart::AT90S4434, 0, 0},
                      TProgramCase{"AT90S4434Full", TAvrPart::AT90S4434, 2047, 0},
                      TProgramCase{"AT90S8515Part", TAvrPart::AT90S8515, 0x100, 0},
                      TProgramCase{"AT90S8515Full", TAvrPart::AT90S8515, 4095, 0},
                      TProgramCase{"AT90S8535OneWord", TAvrPart::AT90S8535, 0, 0},
                      TProgramCase{"AT90S8535Full", TAvrPart::AT90S8535, 4095, 0},
                      TProgramCase{"AT90S8515At20MicrosecondsACall", TAvrPart::AT90S8515, 0x80, 20},
                      TProgramCase{"AT90S8535At250MicrosecondsACall", TAvrPart::AT90S8535, 0x80, 250},
                      TProgramCase{"AT90S4414At250MicrosecondsACall", TAvrPart::AT90S4414, 0x80, 250}),
    [](const auto& info) { return std::string(info.param.Name); });

// Where the system has no combined call (Windows), each line goes in its own
// call, clock first: the data still stands a full bit delay before the edge.
TEST_F(FastLinkTest, ProgramsWithOneLinePerCallWhereThePortHasNoCombinedCall) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  Backend.OfferCombinedCall(false);
  WriteProgram(0x60);

  Updated = RunUpdate(Engine, Fast, Named());

  ASSERT_TRUE(Observer.ErrorBoxes.empty()) << Observer.ErrorBoxes.front().Text;
  ExpectFlashHoldsTheImage();
  EXPECT_EQ(Target->RefusedEdges(), 0);
}

// Polling waits as long as the part needs, where the default link's fixed
// wait is too short for it.
TEST_F(FastLinkTest, APartThatWritesSlowlyIsStillProgrammed) {
  AttachStrictTarget(TAvrPart::AT90S8535).SetWriteTime(9'000);
  WriteProgram(0x40);

  Updated = RunUpdate(Engine, Fast, Named());

  ASSERT_TRUE(Observer.ErrorBoxes.empty()) << Observer.ErrorBoxes.front().Text;
  ExpectFlashHoldsTheImage();
}

// --- the calls of one instruction ---------------------------------------

TEST_F(FastLinkTest, ABitIsTheFallingEdgeWithItsDataThenTheRisingEdgeEachFollowedByTheBitDelay) {
  AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();

  FastSend(Port, Clock, {0xAC, 0x53, 0x00, 0x00});

  const std::vector<TSimOp> log = LinkOps();
  ASSERT_EQ(log.size(), 64u);
  for (std::size_t bit = 0; bit < 32; ++bit) {
    SCOPED_TRACE(testing::Message() << "bit " << bit);
    const TSimOp& fall = log[2 * bit];
    const TSimOp& rise = log[2 * bit + 1];
    const bool one = (std::array<std::uint8_t, 4>{0xAC, 0x53, 0x00, 0x00}[bit / 8] >> (7 - bit % 8)) & 1;
    EXPECT_EQ(fall.Kind, TSimOpKind::SetDTRAndRTS);
    EXPECT_EQ(fall.Value, !one) << "DTR on for a 0 bit";
    EXPECT_TRUE(fall.RtsValue) << "RTS on: SCK low";
    EXPECT_EQ(rise.Kind, TSimOpKind::SetRTS);
    EXPECT_FALSE(rise.Value);
    EXPECT_EQ(rise.TimeMicros - fall.TimeMicros, BitDelay);
    if (bit > 0) {
      EXPECT_EQ(fall.TimeMicros - log[2 * bit - 1].TimeMicros, BitDelay);
    }
  }
  EXPECT_EQ(Target->InstructionCount(), 2) << "the enable of EnterProgrammingMode and this one";
}

TEST_F(FastLinkTest, AQueryReadsCtsOnlyInItsLastByteAfterTheDelayThatFollowsTheFallingEdge) {
  AttachTarget(TAvrPart::AT90S8515);
  EnterProgrammingMode();

  const std::uint8_t signature1 = FastQuery(Port, Clock, {0x30, 0x00, 0x01, 0x00});

  EXPECT_EQ(signature1, 0x93);
  const std::vector<TSimOp> log = Backend.Log();
  ASSERT_EQ(log.size(), 3 * 16 + 8 * 3u);
  for (std::size_t i = 0; i < 48; ++i) EXPECT_NE(log[i].Kind, TSimOpKind::GetModemStatus) << i;
  for (std::size_t i = 48; i < log.size(); i += 3) {
    EXPECT_EQ(log[i].Kind, TSimOpKind::SetDTRAndRTS) << i;
    EXPECT_EQ(log[i + 1].Kind, TSimOpKind::GetModemStatus) << i;
    EXPECT_EQ(log[i + 1].TimeMicros - log[i].TimeMicros, BitDelay) << i;
    EXPECT_EQ(log[i + 2].Kind, TSimOpKind::SetRTS) << i;
    EXPECT_EQ(log[i + 2].TimeMicros, log[i + 1].TimeMicros) << i;
  }
}

// --- what the writing sends --------------------------------------------

class FastWriteTest : public FastLinkTest {
protected:
  // Programming mode on an identified 90S8515 with a fresh erase; the image
  // holds words 0..last as given.
  void Prepare(const std::vector<std::uint16_t>& words, TAvrPart part = TAvrPart::AT90S8515, int row = 2) {
    AttachStrictTarget(part);
    Engine.Controller = &CpuTypes[static_cast<std::size_t>(row)];
    for (std::size_t w = 0; w < words.size(); ++w) {
      Engine.FlashImage[2 * w] = static_cast<std::uint8_t>(words[w]);
      Engine.FlashImage[2 * w + 1] = static_cast<std::uint8_t>(words[w] >> 8);
    }
    Engine.HighestWordAddress = static_cast<std::int32_t>(words.size()) - 1;
    OpenPort();
    TargetLineLevel(Port, Clock, false);
    TargetLineLevel(Port, Clock, true);
    ProgrammingEnable(Fast);
    ChipErase(Engine, Fast);
    // No line notifications: their status reads would mix with the link's.
    Port.OnCTSChange = Port.OnDSRChange = Port.OnRLSDChange = nullptr;
    Observer.DrainQueue();
    Backend.SetLogging(true);
    Backend.ClearLog();
  }
};

TEST_F(FastWriteTest, WritesReadNothingAndReadsOnlyTheirLastByte) {
  Prepare({0x1234, 0x5678});

  ASSERT_TRUE(WriteAndVerify(Engine, Fast).Ok());

  const std::vector<TSentInstruction> sent = SentInstructions(Backend.Log());
  ASSERT_FALSE(sent.empty());
  for (const TSentInstruction& i : sent) {
    if (i.IsWrite()) {
      EXPECT_THAT(i.BitsRead, ElementsAre(0, 0, 0, 0));
      EXPECT_EQ(i.Calls, 64u) << "two calls a bit";
    } else {
      ASSERT_TRUE(i.IsRead());
      EXPECT_THAT(i.BitsRead, ElementsAre(0, 0, 0, 8));
      EXPECT_EQ(i.Calls, 72u) << "three calls a bit read";
    }
  }
  EXPECT_EQ(Target->Flash()[0], 0x34);
  EXPECT_EQ(Target->Flash()[3], 0x56);
}

// Each byte: its write, then reads of it until it reads back as written. A
// byte of 0xFF is only read; one that equals the polling value is read once
// after the longest write time the data sheets allow.
TEST_F(FastWriteTest, PollsEachByteUntilWrittenSkipsErasedBytesAndWaitsOutThePollingValue) {
  Prepare({0xFF12, 0x7F7F});
  const std::int64_t sleptBefore = Clock.SleptMicros();

  ASSERT_TRUE(WriteAndVerify(Engine, Fast).Ok());

  std::vector<TSentInstruction> sent = SentInstructions(Backend.Log());
  // Polling reads of one byte come in a row: keep one of each run.
  sent.erase(
      std::unique(sent.begin(), sent.end(), [](const auto& a, const auto& b) { return a.Out == b.Out && a.IsRead(); }),
      sent.end());
  std::vector<Bytes> out;
  for (const TSentInstruction& i : sent) out.push_back(i.Out);
  EXPECT_THAT(out, ElementsAre(Bytes{0x40, 0x00, 0x00, 0x12}, Bytes{0x20, 0x00, 0x00, 0x00},  // polled
                               Bytes{0x28, 0x00, 0x00, 0x00},                                 // 0xFF: read only
                               Bytes{0x40, 0x00, 0x01, 0x7F}, Bytes{0x20, 0x00, 0x01, 0x00},  // waited out
                               Bytes{0x48, 0x00, 0x01, 0x7F}, Bytes{0x28, 0x00, 0x01, 0x00}));
  // The polled byte first sleeps through most of a 5 V part's write time.
  EXPECT_EQ(Clock.SleptMicros() - sleptBefore, 3000 + 2 * LongestWriteMicros);
  EXPECT_GT(SentInstructions(Backend.Log()).size(), sent.size()) << "the first byte was polled more than once";
}

// On a fast port the link sleeps through most of the write instead of
// polling all the way through it: a handful of reads per byte, not a dozen.
TEST_F(FastWriteTest, OnAFastPortAPolledByteIsReadOnlyAFewTimes) {
  Prepare({0x1234, 0x5678, 0x9ABC, 0x0E0D});

  ASSERT_TRUE(WriteAndVerify(Engine, Fast).Ok());

  std::size_t reads = 0;
  for (const TSentInstruction& i : SentInstructions(Backend.Log())) reads += i.IsRead() ? 1 : 0;
  EXPECT_LE(reads, 4u * 8u) << "eight polled bytes";
}

// The error box comes up with DTR and RTS set, as after the default link.
TEST_F(FastWriteTest, AfterAFailureTheLinesAreAsTheDefaultLinkLeavesThem) {
  Prepare({0x1234});
  Target->SetStuckLow(0, 0x10);
  ASSERT_FALSE(WriteAndVerify(Engine, Fast).Ok());
  EXPECT_TRUE(Lines().DTR);
  EXPECT_TRUE(Lines().RTS);
  EXPECT_FALSE(Lines().Break);
}

// --- how it fails ----------------------------------------------------------

class FastLinkFailureTest;

struct TFastFailureCase {
  const char* Name;
  std::function<void(TAvrTarget&)> Arrange;  // on a 90S8515 with WriteProgram(0x40)
  std::int32_t FailingWord;
  // From the pump before the failing word to the error box.
  std::int64_t AtLeastMicros;
  std::int64_t AtMostMicros;
};

void PrintTo(const TFastFailureCase& c, std::ostream* os) { *os << c.Name; }

class FastLinkFailureTest : public FastLinkTest, public ::testing::WithParamInterface<TFastFailureCase> {};

// Word w's low byte is w * 37 + 11; its high byte 0x7F, 0xFF, 0x12, 0xA5 for
// w % 4 = 0..3.
TEST_P(FastLinkFailureTest, EndsInTheWriteErrorWithTheGaugeAtTheFailingWord) {
  const TFastFailureCase& c = GetParam();
  c.Arrange(AttachStrictTarget(TAvrPart::AT90S8515));
  WriteProgram(0x40);
  std::int64_t wordStarted = 0;
  std::int64_t boxShown = 0;
  Observer.OnProcessMessages = [&] { wordStarted = Clock.NowMicros(); };
  Observer.SnapshotMoment = [&, snapshot = Observer.SnapshotMoment](TBoxMoment& moment) {
    snapshot(moment);
    boxShown = Clock.NowMicros();
  };

  Updated = RunUpdate(Engine, Fast, Named());

  ASSERT_EQ(Observer.ErrorBoxes.size(), 1u);
  const TErrorBoxSeen& box = Observer.ErrorBoxes[0];
  EXPECT_EQ(box.Text, "Write Error!");
  EXPECT_EQ(box.Moment.GaugeProgress, c.FailingWord);
  EXPECT_TRUE(box.Moment.GaugeVisible);
  EXPECT_TRUE(box.Moment.DTR);
  EXPECT_TRUE(box.Moment.RTS);
  EXPECT_FALSE(box.Moment.Break);
  EXPECT_GE(boxShown - wordStarted, c.AtLeastMicros);
  EXPECT_LE(boxShown - wordStarted, c.AtMostMicros);
  EXPECT_EQ(Target->Flash()[2 * static_cast<std::size_t>(c.FailingWord) + 2], 0xFF) << "the next word is not written";
  ExpectLevelZeroAndClosed();
}

INSTANTIATE_TEST_SUITE_P(Faults, FastLinkFailureTest,
                         ::testing::Values(
                             // Low byte of word 6 is 0xE9: bit 5 cannot be programmed. A byte not
                             // seen by the longest write time and some is written once more (the
                             // part may have refused it) and then polled to the timeout.
                             TFastFailureCase{"AStuckBitIsAWriteErrorAfterTheTimeout",
                                              [](TAvrTarget& t) { t.SetStuckLow(2 * 6, 0x20); }, 6, 32'000, 34'000},
                             TFastFailureCase{
                                 "APartThatNeverFinishesAWriteIsAWriteErrorAfterTheTimeout",
                                 [](TAvrTarget& t) { t.SetWriteTime(std::numeric_limits<std::int64_t>::max()); }, 0,
                                 32'000, 34'000},
                             // High byte of word 8 is the polling value 0x7F; with bit 0 stuck the
                             // cell ends as 0x7E, which only a read after the write time sees; it
                             // is written and waited out twice, after the word's polled low byte.
                             TFastFailureCase{"AStuckBitUnderThePollingValueIsAWriteError",
                                              [](TAvrTarget& t) { t.SetStuckLow(2 * 8 + 1, 0x01); }, 8, 22'000, 25'000},
                             // Word 9 is left erased and is not written: the read after the erase
                             // still finds the stuck bit.
                             TFastFailureCase{"AStuckBitUnderAnErasedByteIsAWriteError",
                                              [](TAvrTarget& t) { t.SetStuckLow(2 * 9 + 1, 0x80); }, 9, 0, 1'000}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TLineFailureCase {
  const char* Name;
  TSimOpKind Kind;
  const char* Message;
};

void PrintTo(const TLineFailureCase& c, std::ostream* os) { *os << c.Name; }

class FastLinkLineFailureTest : public FastLinkTest, public ::testing::WithParamInterface<TLineFailureCase> {};

TEST_P(FastLinkLineFailureTest, ALineFailureLeavesTheUpdateWithTheComponentsError) {
  AttachTarget(TAvrPart::AT90S8515);
  WriteProgram(40);
  Observer.OnProcessMessages = [this] {
    if (Observer.GaugeVisible && Observer.GaugeProgress == 10) Backend.FailNth(50, 31, GetParam().Kind);
  };

  try {
    Updated = RunUpdate(Engine, Fast, Named());
    FAIL() << "the line failure did not leave the update";
  } catch (const EComPort& error) {
    EXPECT_EQ(error.what(), std::string(GetParam().Message) + " (win error code: 31)");
  }
  EXPECT_TRUE(Observer.ErrorBoxes.empty());
  EXPECT_TRUE(Port.Connected());
  EXPECT_EQ(Observer.GaugeProgress, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FastLinkLineFailureTest,
    ::testing::Values(TLineFailureCase{"DtrAndRts", TSimOpKind::SetDTRAndRTS, "EscapeCommFunction function failed"},
                      TLineFailureCase{"Rts", TSimOpKind::SetRTS, "EscapeCommFunction function failed"},
                      TLineFailureCase{"Status", TSimOpKind::GetModemStatus, "GetCommModemStatus function failed"}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- the default link stays as it was -------------------------------------

// Off (the default), the update makes only the default link's calls: 32 per
// byte exchange, none combined, and the fixed waits.
TEST_F(FastLinkTest, SwitchedOffTheUpdateKeepsTheDefaultLinksCallsAndWaits) {
  AttachStrictTarget(TAvrPart::AT90S8515);
  WriteProgram(0x30);
  Backend.SetLogging(true);

  Updated = RunUpdate(Engine, Link, Named());

  ASSERT_TRUE(Observer.ErrorBoxes.empty()) << Observer.ErrorBoxes.front().Text;
  ExpectFlashHoldsTheImage();
  EXPECT_TRUE(LoggedOps(TSimOpKind::SetDTRAndRTS).empty());
  const std::int64_t exchanges = Clock.BitDelays() / 16;
  std::size_t linkCalls = 0;
  for (const TSimOp& op : LinkOps())
    if (op.Kind == TSimOpKind::SetDTR || op.Kind == TSimOpKind::SetRTS || op.Kind == TSimOpKind::GetModemStatus)
      ++linkCalls;
  // The target line levels add three calls each, two of them DTR and RTS.
  const std::size_t levelCalls = 2 * LoggedOps(TSimOpKind::SetBreak).size();
  EXPECT_EQ(linkCalls - levelCalls, static_cast<std::size_t>(32 * exchanges));
  EXPECT_EQ(Clock.SleptMicros(), UpdateWaitsMicros + 2 * 5000 * Engine.WordCount());
}

}  // namespace
