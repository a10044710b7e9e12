// The update session: the port, the link chosen and the FTDI probe it owns,
// the update it runs over them and what it tells its observer, a stop
// included.

#include "engine/session/update_session.h"

#include "engine/outcome_words.h"
#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"
#include "tests/support/recording_observer.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Two words, 0x4321 at 0: the program as the command line hands it in.
const char* const TwoBytes = ":0200000021439A\n:00000001FF\n";

class UpdateSessionTest : public ::testing::Test {
protected:
  UpdateSessionTest() {
    Target = std::make_shared<TAvrTarget>(Clock, TAvrPart::AT90S8515);
    Backend.AddPort("COM3", std::make_shared<TTargetBoard>(Target));
    Session.Port().SetDispatcher([this](std::function<void()> work) { Observer.Post(std::move(work)); });
    Session.Port().SetPort("COM3");
    Options.Program.Bytes = std::make_shared<const std::string>(TwoBytes);
    Options.Port = "COM3";
  }

  void ExpectLevelZeroAndClosed() const {
    EXPECT_FALSE(Session.Port().Connected());
    const TSimOutputs lines = Backend.Outputs();
    EXPECT_FALSE(lines.DTR);
    EXPECT_FALSE(lines.RTS);
    EXPECT_TRUE(lines.Break);
  }

  TVirtualClock Clock;
  TSimBackend Backend{Clock};
  TRecordingObserver Observer;
  TUpdateSession Session{Backend, Clock, Observer};
  std::shared_ptr<TAvrTarget> Target;
  TUpdateOptions Options;
};

TEST_F(UpdateSessionTest, ProgramsWhatTheOptionsHandInAndTellsItsObserver) {
  const TOutcome outcome = Session.Update(Options);

  ASSERT_TRUE(outcome.Ok()) << OutcomeMessage(outcome);
  EXPECT_EQ(Target->Flash()[0], 0x21);
  EXPECT_EQ(Target->Flash()[1], 0x43);
  EXPECT_EQ(Session.Engine().WordCount(), 1);
  EXPECT_EQ(Observer.Finishes, 1);
  EXPECT_TRUE(Observer.Failures.empty());
  EXPECT_THAT(Observer.StatusTexts, ElementsAre("Erasing Controller...", "", "Writing program memory..."));
  ExpectLevelZeroAndClosed();
}

// A stop is seen at a pump; the session ends the run as every stop ends:
// the lines at level 0, the port closed, and only then the run finished,
// so that a front end still sees how far the gauge had come.
TEST_F(UpdateSessionTest, AStopEndsAtLevelZeroWithThePortClosedThenFinishesTheRun) {
  Session.Port().OnAfterClose = [this] { Observer.Trace.push_back("close"); };
  Observer.OnProcessMessages = [this] {
    if (Observer.Status == "Writing program memory...") throw TStopRequested{};
  };
  const TOutcome outcome = Session.Update(Options);

  EXPECT_EQ(outcome.Kind, TOutcomeKind::Stopped);
  EXPECT_TRUE(Observer.Failures.empty());
  EXPECT_EQ(Observer.Finishes, 1);
  ASSERT_GE(Observer.Trace.size(), 6u);
  EXPECT_THAT(std::vector<std::string>(Observer.Trace.end() - 6, Observer.Trace.end()),
              ElementsAre("pump", "close", "ctype:", "gauge:hidden", "gauge:0", "fsize:"));
  ExpectLevelZeroAndClosed();
}

// An adapter that counts what it is asked, and answers as told.
class TCountingAdapter final : public TBitBangAdapter {
public:
  TAdapterOpen Answer = TAdapterOpen::Opened;
  std::vector<std::string> Opened;
  int Closes = 0;

  TAdapterOpen Open(const std::string& portName) override {
    Opened.push_back(portName);
    return Answer;
  }
  int SetSyncBitBang(std::uint8_t, std::uint8_t) override { return 0; }
  int SetPinRate(int) override { return 0; }
  int Exchange(const std::uint8_t*, std::size_t, std::uint8_t*) override { return 0; }
  void Close() override { ++Closes; }
  std::string ErrorText() const override { return {}; }
};

// The link is the session's choice; on a port with no FT232R behind it the
// bit-bang link refuses before anything reaches the controller, and says
// what to do instead in the words of the front end that chose it.
TEST_F(UpdateSessionTest, TheBitBangLinkWithoutAnAdapterIsRefusedInTheFrontEndsWords) {
  struct TCase {
    const char* Remedy;
    const char* Says;
  } cases[] = {{nullptr, "FtdiLink"}, {"leave out --ftdi", "leave out --ftdi"}};
  TCountingAdapter adapter;
  adapter.Answer = TAdapterOpen::NotFtdi;
  for (const TCase& c : cases) {
    Observer.Failures.clear();
    Session.SetLinkKind(TLinkKind::BitBang);
    Session.SetFtdiAdapter(&adapter, c.Remedy);
    const TOutcome outcome = Session.Update(Options);

    EXPECT_FALSE(outcome.Ok());
    ASSERT_EQ(Observer.Failures.size(), 1u);
    EXPECT_THAT(OutcomeMessage(outcome), StartsWith("FTDI link not available!\r"));
    EXPECT_THAT(OutcomeMessage(outcome), HasSubstr(c.Says));
    EXPECT_EQ(Target->Flash()[0], 0xFF);
    EXPECT_FALSE(Session.Port().Connected());
  }
}

TEST_F(UpdateSessionTest, TheFtdiProbeTakesTheChipOnlyWhileThePortIsFreeAndGivesItBack) {
  EXPECT_EQ(Session.ProbeFtdi("COM3"), TAdapterOpen::NotFtdi);  // no adapter access at all

  TCountingAdapter adapter;
  Session.SetFtdiAdapter(&adapter);
  EXPECT_EQ(Session.ProbeFtdi(""), TAdapterOpen::NotFtdi);
  EXPECT_TRUE(adapter.Opened.empty());

  EXPECT_EQ(Session.ProbeFtdi("COM3"), TAdapterOpen::Opened);
  EXPECT_THAT(adapter.Opened, ElementsAre("COM3"));
  EXPECT_EQ(adapter.Closes, 1);

  adapter.Answer = TAdapterOpen::Failed;
  EXPECT_EQ(Session.ProbeFtdi("COM3"), TAdapterOpen::Failed);
  EXPECT_EQ(adapter.Closes, 1);  // nothing to close after a failed open

  Session.OpenWithLinesOn();
  EXPECT_EQ(Session.ProbeFtdi("COM3"), TAdapterOpen::NotFtdi);
  EXPECT_EQ(adapter.Opened.size(), 2u);
  Session.Port().Close();
}

// The reading commands take the default link whatever the updates'
// choice: the bit-bang link chosen without an adapter would refuse the port.
TEST_F(UpdateSessionTest, TheReadingCommandsTakeTheDefaultLinkWhateverTheUpdatesChoice) {
  Session.SetLinkKind(TLinkKind::BitBang);
  ASSERT_TRUE(Session.Update(Options).Kind == TOutcomeKind::PortError);

  const TInfoResult info = Session.Info();
  EXPECT_TRUE(info.Outcome.Ok()) << OutcomeMessage(info.Outcome);
  EXPECT_EQ(info.Controller, "90S8515");
  EXPECT_EQ(Observer.Ctype, "90S8515");

  Session.SetLinkKind(TLinkKind::Default);
  ASSERT_TRUE(Session.Update(Options).Ok());
  Session.SetLinkKind(TLinkKind::BitBang);
  const TVerifyResult verified = Session.Verify(Options.Program, 4);
  EXPECT_TRUE(verified.Outcome.Ok()) << OutcomeMessage(verified.Outcome);
  EXPECT_EQ(verified.Outcome.Words, 1);
  const TReadResult read = Session.Read();
  ASSERT_TRUE(read.Outcome.Ok()) << OutcomeMessage(read.Outcome);
  EXPECT_EQ(read.Flash[0], 0x21);
  EXPECT_EQ(read.Flash[1], 0x43);
  EXPECT_FALSE(Session.Port().Connected());
}

TEST_F(UpdateSessionTest, TheLineTestOpensThePortAtTheUpdatesRateWithEveryLineOn) {
  Session.OpenWithLinesOn();
  EXPECT_TRUE(Session.Port().Connected());
  EXPECT_EQ(Session.Port().BaudRate(), LinkBaudRate);
  const TSimOutputs lines = Backend.Outputs();
  EXPECT_TRUE(lines.DTR);
  EXPECT_TRUE(lines.RTS);
  EXPECT_TRUE(lines.Break);
  Session.Port().Close();
}

}  // namespace
