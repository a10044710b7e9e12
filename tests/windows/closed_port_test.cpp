// Every line operation on a port that is not open goes to the system with no
// handle and must come back with the system's bad-handle error, which the
// component then shows.
#include "comport/windows/backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct TClosedCall {
  std::string Name;
  std::function<int(TWindowsBackend&)> Call;
};

std::ostream& operator<<(std::ostream& out, const TClosedCall& call) { return out << call.Name; }

class ClosedPortCall : public ::testing::TestWithParam<TClosedCall> {
protected:
  TWindowsBackend Backend;
};

TEST_P(ClosedPortCall, FailsWithInvalidHandle) { EXPECT_EQ(GetParam().Call(Backend), ERROR_INVALID_HANDLE); }

INSTANTIATE_TEST_SUITE_P(
    AllOperations, ClosedPortCall,
    ::testing::Values(TClosedCall{"SetDTROn", [](TWindowsBackend& b) { return b.SetDTR(true); }},
                      TClosedCall{"SetDTROff", [](TWindowsBackend& b) { return b.SetDTR(false); }},
                      TClosedCall{"SetRTSOn", [](TWindowsBackend& b) { return b.SetRTS(true); }},
                      TClosedCall{"SetRTSOff", [](TWindowsBackend& b) { return b.SetRTS(false); }},
                      TClosedCall{"SetBreakOn", [](TWindowsBackend& b) { return b.SetBreak(true); }},
                      TClosedCall{"SetBreakOff", [](TWindowsBackend& b) { return b.SetBreak(false); }},
                      TClosedCall{"ModemStatus",
                                  [](TWindowsBackend& b) {
                                    TModemLines lines;
                                    return b.GetModemStatus(lines);
                                  }},
                      TClosedCall{"Purge", [](TWindowsBackend& b) { return b.Purge(); }},
                      TClosedCall{"SetupComm", [](TWindowsBackend& b) { return b.SetupComm(); }},
                      TClosedCall{"SetCommState", [](TWindowsBackend& b) { return b.SetCommState(115200); }},
                      TClosedCall{"SetCommTimeouts", [](TWindowsBackend& b) { return b.SetCommTimeouts(); }},
                      TClosedCall{"WaitLineChange",
                                  [](TWindowsBackend& b) {
                                    unsigned changed = 0;
                                    return b.WaitLineChange(changed);
                                  }}),
    [](const ::testing::TestParamInfo<TClosedCall>& info) { return info.param.Name; });

TEST(ClosedPort, CloseTwiceIsHarmless) {
  TWindowsBackend backend;
  backend.Close();
  backend.Close();
  EXPECT_EQ(backend.SetDTR(true), ERROR_INVALID_HANDLE);
}

TEST(LineWait, ACancelBeforeTheWaitIsNotLost) {
  // The component may close the port before its watcher has begun to wait;
  // the wait must then end at once instead of waiting for a line change.
  TWindowsBackend backend;
  backend.CancelWait();
  unsigned changed = 0;
  EXPECT_EQ(backend.WaitLineChange(changed), TDeviceBackend::WaitCancelled);
}

TEST(LineWait, CommEventsBecomeLineBits) {
  EXPECT_EQ(LineBitsFromCommEvents(0), 0u);
  EXPECT_EQ(LineBitsFromCommEvents(EV_CTS), unsigned{lbCTS});
  EXPECT_EQ(LineBitsFromCommEvents(EV_DSR), unsigned{lbDSR});
  EXPECT_EQ(LineBitsFromCommEvents(EV_RLSD), unsigned{lbRLSD});
  EXPECT_EQ(LineBitsFromCommEvents(EV_CTS | EV_DSR | EV_RLSD), unsigned{lbCTS | lbDSR | lbRLSD});
  // Events the tool does not watch are not line changes.
  EXPECT_EQ(LineBitsFromCommEvents(EV_RXCHAR | EV_TXEMPTY | EV_RING | EV_BREAK | EV_ERR), 0u);
}

}  // namespace
