#include "tests/comport/com_port_fixture.h"

namespace {

using TLog = std::vector<std::string>;

TEST_F(ComPortTest, ChangeIsReportedWithTheStateWhenItRuns) {
  OpenFresh();
  Backend.SignalChange(lbCTS);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  // The line moved again before the window got round to the message.
  Backend.SetLines({.CTS = true});
  Queue.RunAll();
  EXPECT_EQ(Backend.Calls(), (TLog{"GetModemStatus", "OnCTSChange 1"}));
}

TEST_F(ComPortTest, SeveralLinesChangedAreReportedInOrder) {
  Backend.SetLines({.CTS = true, .DSR = true, .RLSD = false});
  OpenFresh();
  Backend.SignalChange(lbRLSD | lbCTS | lbDSR);
  ASSERT_TRUE(Queue.AwaitQueued(3));
  Queue.RunAll();
  EXPECT_EQ(Backend.Calls(), (TLog{"GetModemStatus", "OnCTSChange 1", "GetModemStatus", "OnDSRChange 1",
                                   "GetModemStatus", "OnRLSDChange 0"}));
}

TEST_F(ComPortTest, WatchingGoesOnOnceTheWindowHasHandledTheChange) {
  OpenFresh();
  Backend.SignalChange(lbDSR);
  Backend.SignalChange(lbRLSD);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  // Until the window has run the DSR notification the watcher does not wait
  // for the next change, so the RLSD change is still with the backend.
  EXPECT_EQ(Backend.WaitsEntered(), 1);
  EXPECT_EQ(Queue.Size(), 1u);
  ASSERT_TRUE(Queue.RunOne());
  ASSERT_TRUE(Queue.AwaitQueued(1));
  ASSERT_TRUE(Queue.RunOne());
  EXPECT_EQ(Backend.Calls(), (TLog{"GetModemStatus", "OnDSRChange 0", "GetModemStatus", "OnRLSDChange 0"}));
  EXPECT_TRUE(Backend.AwaitWaiting(3));
}

TEST_F(ComPortTest, ClosingEndsTheWaitForTheWindow) {
  OpenFresh();
  Backend.SignalChange(lbCTS);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  // The watcher now waits for the window's thread, which is this one:
  // closing must not wait for it in turn.
  Port->Close();
  EXPECT_FALSE(Port->Connected());
  Queue.RunAll();
  EXPECT_EQ(Backend.WaitsEntered(), 1);
}

TEST_F(ComPortTest, QueuedChangeAfterClosingDoesNothing) {
  OpenFresh();
  Backend.SignalChange(lbCTS | lbDSR);
  ASSERT_TRUE(Queue.AwaitQueued(2));
  Port->Close();
  Backend.ClearCalls();
  Queue.RunAll();
  EXPECT_EQ(Backend.Calls(), TLog{});
}

TEST_F(ComPortTest, QueuedChangeAfterReopeningDoesNothing) {
  OpenFresh();
  Backend.SignalChange(lbCTS);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  Port->Close();
  Port->Open();
  Backend.ClearCalls();
  Queue.RunAll();
  EXPECT_EQ(Backend.Calls(), TLog{});
  EXPECT_TRUE(Port->Connected());
}

TEST_F(ComPortTest, QueuedChangeAfterDestructionDoesNothing) {
  OpenFresh();
  Backend.SignalChange(lbCTS);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  Port.reset();
  Backend.ClearCalls();
  Queue.RunAll();
  EXPECT_EQ(Backend.Calls(), TLog{});
}

TEST_F(ComPortTest, QueuedChangeMayRunInsideTheClosing) {
  // The window pumps messages in its closing handlers; a change already on
  // its way is then still reported, with the line read at that moment.
  OpenFresh();
  Backend.SignalChange(lbDSR);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  Backend.SetLines({.DSR = true});
  Port->OnCTSChange = [this](bool on) {
    Backend.Note(Signal("OnCTSChange", on));
    Queue.RunAll();
  };
  Port->Close();
  EXPECT_EQ(Backend.Calls(), (TLog{"OnCTSChange 0", "GetModemStatus", "OnDSRChange 1", "OnDSRChange 0",
                                   "OnRLSDChange 0", "Purge", "CancelWait", "Close", "OnAfterClose disconnected"}));
}

TEST_F(ComPortTest, RefusedLineReadRaisesFromTheQueuedNotification) {
  OpenFresh();
  Backend.SignalChange(lbRLSD);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  Backend.Fail("GetModemStatus", 6);
  try {
    Queue.RunOne();
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "GetCommModemStatus function failed (win error code: 6)");
  }
  EXPECT_EQ(Backend.Calls(), TLog{"GetModemStatus"});
}

TEST_F(ComPortTest, ChangeOfAnUnwatchedLineReadsNothing) {
  Port->OnDSRChange = nullptr;
  OpenFresh();
  Backend.SignalChange(lbDSR);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  Queue.RunAll();
  EXPECT_EQ(Backend.Calls(), TLog{});
}

TEST_F(ComPortTest, WithoutDispatcherChangesAreNotReported) {
  Port->SetDispatcher(nullptr);
  OpenFresh();
  Backend.SignalChange(lbCTS);
  // Back in its wait means the watcher is done with the change.
  ASSERT_TRUE(Backend.AwaitWaiting(2));
  EXPECT_EQ(Queue.Size(), 0u);
}

TEST_F(ComPortTest, DispatcherSetWhileOpenTakesTheNextChange) {
  OpenFresh();
  TQueueDispatcher other;
  Port->SetDispatcher(other.Dispatcher());
  Backend.SignalChange(lbCTS);
  ASSERT_TRUE(other.AwaitQueued(1));
  EXPECT_EQ(Queue.Size(), 0u);
  other.RunAll();
  EXPECT_EQ(Backend.Calls(), (TLog{"GetModemStatus", "OnCTSChange 0"}));
  Port->Close();  // before `other` goes: the watcher may use it until then
}

TEST_F(ComPortTest, WatchErrorEndsWatchingQuietly) {
  OpenFresh();
  Backend.FailWait(995);
  ASSERT_TRUE(Backend.AwaitWaitsEnded(1));
  Port->Close();
  // A watcher that carried on would have waited again before Close joined it.
  EXPECT_EQ(Backend.WaitsEntered(), 1);
  EXPECT_EQ(Queue.Size(), 0u);
  EXPECT_FALSE(Port->Connected());
}

}  // namespace
