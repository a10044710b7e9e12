#include "tests/comport/com_port_fixture.h"

#include <functional>

namespace {

using TLog = std::vector<std::string>;

struct TLineOp {
  const char* Name;
  std::function<void(TComPort&)> Run;
  const char* Call;     // as the fake logs it
  const char* FailsAs;  // the call name the fake fails
  const char* Message;  // with error 6, the bad-handle error

  friend void PrintTo(const TLineOp& op, std::ostream* out) { *out << op.Name; }
};

const TLineOp LineOps[] = {
    {"DTROn", [](TComPort& p) { p.SetDTR(true); }, "SetDTR 1", "SetDTR",
     "EscapeCommFunction function failed (win error code: 6)"},
    {"DTROff", [](TComPort& p) { p.SetDTR(false); }, "SetDTR 0", "SetDTR",
     "EscapeCommFunction function failed (win error code: 6)"},
    {"RTSOn", [](TComPort& p) { p.SetRTS(true); }, "SetRTS 1", "SetRTS",
     "EscapeCommFunction function failed (win error code: 6)"},
    {"RTSOff", [](TComPort& p) { p.SetRTS(false); }, "SetRTS 0", "SetRTS",
     "EscapeCommFunction function failed (win error code: 6)"},
    {"BreakOn", [](TComPort& p) { p.SetBreak(true); }, "SetBreak 1", "SetBreak",
     "EscapeCommFunction function failed (win error code: 6)"},
    {"BreakOff", [](TComPort& p) { p.SetBreak(false); }, "SetBreak 0", "SetBreak",
     "EscapeCommFunction function failed (win error code: 6)"},
    {"ModemStatus", [](TComPort& p) { p.ModemStatus(); }, "GetModemStatus", "GetModemStatus",
     "GetCommModemStatus function failed (win error code: 6)"},
    {"DTROnRTSOff", [](TComPort& p) { p.SetDTRAndRTS(true, false); }, "SetDTRAndRTS 1 0", "SetDTRAndRTS",
     "EscapeCommFunction function failed (win error code: 6)"},
    {"DTROffRTSOn", [](TComPort& p) { p.SetDTRAndRTS(false, true); }, "SetDTRAndRTS 0 1", "SetDTRAndRTS",
     "EscapeCommFunction function failed (win error code: 6)"},
};

class ComPortLineOp : public ComPortTest, public ::testing::WithParamInterface<TLineOp> {};

TEST_P(ComPortLineOp, MakesExactlyOneBackendCall) {
  OpenFresh();
  GetParam().Run(*Port);
  EXPECT_EQ(Backend.Calls(), TLog{GetParam().Call});
}

TEST_P(ComPortLineOp, RefusalRaisesItsText) {
  OpenFresh();
  Backend.Fail(GetParam().FailsAs, 6);
  try {
    GetParam().Run(*Port);
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), GetParam().Message);
    EXPECT_EQ(error.ErrorCode(), 6);
  }
  EXPECT_EQ(Backend.Calls(), TLog{GetParam().Call});
  EXPECT_TRUE(Port->Connected());
}

// A closed port is the backend's to refuse: it knows the system's error for
// a bad handle, and the component reports that error unchanged.
TEST_P(ComPortLineOp, OnAClosedPortReachesTheBackend) {
  Backend.Fail(GetParam().FailsAs, 6);
  EXPECT_THROW(GetParam().Run(*Port), EComPort);
  EXPECT_EQ(Backend.Calls(), TLog{GetParam().Call});
}

INSTANTIATE_TEST_SUITE_P(Each, ComPortLineOp, ::testing::ValuesIn(LineOps),
                         [](const auto& info) { return std::string(info.param.Name); });

// Where the system cannot set both lines in one call, the clock line (RTS)
// moves first so that the data line never changes ahead of its edge.
TEST_F(ComPortTest, WithoutACombinedCallDTRAndRTSTakeTwoCallsRTSFirst) {
  Backend.WithoutCombinedCall();
  OpenFresh();
  Port->SetDTRAndRTS(true, false);
  Port->SetDTRAndRTS(false, true);
  EXPECT_EQ(Backend.Calls(), (TLog{"SetRTS 0", "SetDTR 1", "SetRTS 1", "SetDTR 0"}));
}

TEST_F(ComPortTest, WithoutACombinedCallARefusedRTSLeavesDTRAlone) {
  Backend.WithoutCombinedCall();
  OpenFresh();
  Backend.Fail("SetRTS", 31);
  EXPECT_THROW(Port->SetDTRAndRTS(true, true), EComPort);
  EXPECT_EQ(Backend.Calls(), TLog{"SetRTS 1"});
}

TEST_F(ComPortTest, ModemStatusReturnsTheBackendsLines) {
  OpenFresh();
  TModemLines lines{.CTS = true, .DSR = false, .Ring = true, .RLSD = false};
  Backend.SetLines(lines);
  EXPECT_EQ(Port->ModemStatus(), lines);
}

}  // namespace
