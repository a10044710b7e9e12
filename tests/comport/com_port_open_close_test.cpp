#include "tests/comport/com_port_fixture.h"

namespace {

using TLog = std::vector<std::string>;

TEST_F(ComPortTest, OpeningConfiguresThenNotifiesWithPresentLines) {
  Backend.SetLines({.CTS = true, .DSR = false, .Ring = true, .RLSD = true});
  Port->Open();
  EXPECT_TRUE(Port->Connected());
  EXPECT_EQ(Backend.Calls(), (TLog{"Open COM1", "SetupComm", "SetCommState 9600", "SetCommTimeouts",
                                   "OnAfterOpen connected", "GetModemStatus", "OnCTSChange 1", "GetModemStatus",
                                   "OnDSRChange 0", "GetModemStatus", "OnRLSDChange 1"}));
}

TEST_F(ComPortTest, OpeningReadsEachLineAfresh) {
  // The window pumps messages inside these handlers, so the lines may have
  // moved between one report and the next.
  Port->OnCTSChange = [this](bool on) {
    Backend.Note(Signal("OnCTSChange", on));
    Backend.SetLines({.DSR = true});
  };
  Port->OnDSRChange = [this](bool on) {
    Backend.Note(Signal("OnDSRChange", on));
    Backend.SetLines({.RLSD = true});
  };
  Port->Open();
  TLog calls = Backend.Calls();
  EXPECT_EQ(TLog(calls.end() - 6, calls.end()), (TLog{"GetModemStatus", "OnCTSChange 0", "GetModemStatus",
                                                      "OnDSRChange 1", "GetModemStatus", "OnRLSDChange 1"}));
}

TEST_F(ComPortTest, OpensWithTheNameAndRateSetBefore) {
  Port->SetPort("com4");
  Port->SetBaudRate(115200);
  EXPECT_EQ(Port->BaudRate(), 115200);
  Port->Open();
  TLog calls = Backend.Calls();
  EXPECT_EQ(TLog(calls.begin(), calls.begin() + 3), (TLog{"Open COM4", "SetupComm", "SetCommState 115200"}));
}

TEST_F(ComPortTest, RateIsNineThousandSixHundredAtFirst) { EXPECT_EQ(Port->BaudRate(), TComPort::DefaultBaudRate); }

TEST_F(ComPortTest, RateChangeWhileOpenWaitsForTheNextOpening) {
  OpenFresh();
  Port->SetBaudRate(115200);
  EXPECT_EQ(Backend.Calls(), TLog{});
  Port->Close();
  Backend.ClearCalls();
  Port->Open();
  EXPECT_EQ(Backend.Calls().at(2), "SetCommState 115200");
}

TEST_F(ComPortTest, WithoutHandlersOpeningAndClosingStillWork) {
  TComPort bare(Backend);
  bare.Open();
  EXPECT_TRUE(bare.Connected());
  bare.Close();
  EXPECT_FALSE(bare.Connected());
  // Nobody listens to the lines, so they are not read.
  EXPECT_EQ(Backend.Calls(),
            (TLog{"Open COM1", "SetupComm", "SetCommState 9600", "SetCommTimeouts", "Purge", "CancelWait", "Close"}));
}

TEST_F(ComPortTest, ClosingReportsLinesOffThenClosesThenNotifies) {
  Backend.SetLines({.CTS = true, .DSR = true, .Ring = true, .RLSD = true});
  OpenFresh();
  Port->Close();
  EXPECT_FALSE(Port->Connected());
  EXPECT_EQ(Backend.Calls(), (TLog{"OnCTSChange 0", "OnDSRChange 0", "OnRLSDChange 0", "Purge", "CancelWait", "Close",
                                   "OnAfterClose disconnected"}));
}

TEST_F(ComPortTest, OpenWhenOpenDoesNothing) {
  OpenFresh();
  Port->Open();
  EXPECT_EQ(Backend.Calls(), TLog{});
  EXPECT_TRUE(Port->Connected());
}

TEST_F(ComPortTest, CloseWhenClosedDoesNothing) {
  Port->Close();
  EXPECT_EQ(Backend.Calls(), TLog{});
  OpenFresh();
  Port->Close();
  Backend.ClearCalls();
  Port->Close();
  EXPECT_EQ(Backend.Calls(), TLog{});
}

TEST_F(ComPortTest, ReopensAfterClosing) {
  Port->Open();
  ASSERT_TRUE(Backend.AwaitWaiting(1));
  Port->Close();
  Backend.ClearCalls();
  Port->Open();
  EXPECT_TRUE(Port->Connected());
  EXPECT_EQ(Backend.Calls().front(), "Open COM1");
  EXPECT_TRUE(Backend.AwaitWaiting(2));
}

struct TOpenFailure {
  const char* Call;
  int Error;
  const char* Message;
  std::vector<std::string> Calls;

  friend void PrintTo(const TOpenFailure& failure, std::ostream* out) { *out << failure.Call << " fails"; }
};

const TOpenFailure OpenFailures[] = {
    {"Open", 2, "Unable to open com port (win error code: 2)", {"Open COM1"}},
    {"SetupComm", 87, "SetupComm function failed (win error code: 87)", {"Open COM1", "SetupComm", "Close"}},
    {"SetCommState",
     31,
     "SetCommState function failed (win error code: 31)",
     {"Open COM1", "SetupComm", "SetCommState 9600", "Close"}},
    {"SetCommTimeouts",
     1,
     "SetCommTimeouts failed (win error code: 1)",
     {"Open COM1", "SetupComm", "SetCommState 9600", "SetCommTimeouts", "Close"}},
};

class ComPortOpenFailure : public ComPortTest, public ::testing::WithParamInterface<TOpenFailure> {};

TEST_P(ComPortOpenFailure, RaisesLeavesNothingOpenAndNotifiesNobody) {
  const TOpenFailure& failure = GetParam();
  Backend.Fail(failure.Call, failure.Error);
  try {
    Port->Open();
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), failure.Message);
    EXPECT_EQ(error.ErrorCode(), failure.Error);
  }
  EXPECT_FALSE(Port->Connected());
  EXPECT_EQ(Backend.Calls(), failure.Calls);
}

TEST_P(ComPortOpenFailure, LeavesThePortReadyForTheNextOpening) {
  Backend.Fail(GetParam().Call, GetParam().Error);
  EXPECT_THROW(Port->Open(), EComPort);
  Backend.Fail(GetParam().Call, 0);
  Port->Open();
  EXPECT_TRUE(Port->Connected());
  EXPECT_TRUE(Backend.AwaitWaiting(1));
  Port->Close();
  EXPECT_FALSE(Port->Connected());
}

INSTANTIATE_TEST_SUITE_P(EachStage, ComPortOpenFailure, ::testing::ValuesIn(OpenFailures),
                         [](const auto& info) { return std::string(info.param.Call); });

TEST_F(ComPortTest, RefusedLineReadAtOpeningLeavesThePortOpen) {
  Backend.Fail("GetModemStatus", 6);
  try {
    Port->Open();
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "GetCommModemStatus function failed (win error code: 6)");
  }
  EXPECT_TRUE(Port->Connected());
  TLog calls = Backend.Calls();
  EXPECT_EQ(TLog(calls.end() - 2, calls.end()), (TLog{"OnAfterOpen connected", "GetModemStatus"}));
  Backend.Fail("GetModemStatus", 0);
  Port->Close();
  EXPECT_FALSE(Port->Connected());
}

// A pulled-out adapter refuses the purge (22 is ERROR_BAD_COMMAND). The
// port must be released all the same, or no later close and no update
// could succeed until the tool is restarted.
TEST_F(ComPortTest, ARefusedPurgeStillReleasesThePortThenRaisesOnce) {
  OpenFresh();
  ASSERT_TRUE(Backend.AwaitWaiting(1));
  Backend.Fail("Purge", 22);
  try {
    Port->Close();
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "PurgeComm function failed (win error code: 22)");
    EXPECT_EQ(error.ErrorCode(), 22);
  }
  EXPECT_FALSE(Port->Connected());
  EXPECT_EQ(Backend.Calls(), (TLog{"OnCTSChange 0", "OnDSRChange 0", "OnRLSDChange 0", "Purge", "CancelWait", "Close",
                                   "OnAfterClose disconnected"}));
  EXPECT_TRUE(Backend.AwaitWaitsEnded(1));

  Backend.ClearCalls();
  EXPECT_NO_THROW(Port->Close());
  EXPECT_EQ(Backend.Calls(), TLog{});

  // The adapter is back.
  Backend.Fail("Purge", 0);
  Port->Open();
  EXPECT_TRUE(Port->Connected());
  EXPECT_TRUE(Backend.AwaitWaiting(2));
}

// A change handed over before the refused close belongs to the opening that
// is gone: it must not report a line of the released port.
TEST_F(ComPortTest, AChangeQueuedBeforeARefusedCloseIsDropped) {
  OpenFresh();
  Backend.SignalChange(lbCTS);
  ASSERT_TRUE(Queue.AwaitQueued(1));
  Backend.Fail("Purge", 22);
  EXPECT_THROW(Port->Close(), EComPort);
  Backend.ClearCalls();
  Queue.RunAll();
  EXPECT_EQ(Backend.Calls(), TLog{});
}

TEST_F(ComPortTest, ClosingEndsABlockedWatcher) {
  Port->Open();
  ASSERT_TRUE(Backend.AwaitWaiting(1));
  Port->Close();
  // Close has joined the watcher, so its wait has ended already.
  EXPECT_TRUE(Backend.AwaitWaitsEnded(1));
  EXPECT_EQ(Backend.WaitsEntered(), 1);
}

TEST_F(ComPortTest, ClosingBeforeTheWatcherWaitsStillEndsIt) {
  Port->Open();
  Port->Close();
  EXPECT_FALSE(Port->Connected());
}

TEST_F(ComPortTest, DestructionWhileOpenIsQuiet) {
  OpenFresh();
  ASSERT_TRUE(Backend.AwaitWaiting(1));
  Backend.Fail("Purge", 5);
  EXPECT_NO_THROW(Port.reset());
  TLog calls = Backend.Calls();
  EXPECT_EQ(calls.back(), "Close");
  for (const std::string& call : calls) EXPECT_EQ(call.rfind("On", 0), std::string::npos) << call;
  EXPECT_TRUE(Backend.AwaitWaitsEnded(1));
}

TEST_F(ComPortTest, DestructionWhenClosedTouchesNothing) {
  Port->Open();
  Port->Close();
  Backend.ClearCalls();
  Port.reset();
  EXPECT_EQ(Backend.Calls(), TLog{});
}

}  // namespace
