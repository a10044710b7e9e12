// The simulated serial ports: naming, opening rules, errors, logging.

#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ErrorAccessDenied = 5;

class SimBackend : public ::testing::Test {
protected:
  SimBackend() {
    Backend.AddPort("COM2", Plug);
    Backend.AddPort("COM1", std::make_shared<TFixedLines>());
    Backend.AddPort("COM7", std::make_shared<TFixedLines>(), ErrorAccessDenied);
  }

  TVirtualClock Clock;
  std::shared_ptr<TLoopbackPlug> Plug = std::make_shared<TLoopbackPlug>();
  TSimBackend Backend{Clock};
};

TEST_F(SimBackend, ListsPortsInTheOrderAdded) {
  std::vector<std::string> names{"kept"};
  EXPECT_EQ(Backend.EnumPorts(names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "COM2", "COM1", "COM7"}));
}

TEST_F(SimBackend, EnumerationCanBeMadeToFail) {
  Backend.FailEnumeration(31);
  std::vector<std::string> names;
  EXPECT_EQ(Backend.EnumPorts(names), 31);
  EXPECT_TRUE(names.empty());
  Backend.FailEnumeration(0);
  EXPECT_EQ(Backend.EnumPorts(names), 0);
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(SimBackend, OpeningFailures) {
  EXPECT_EQ(Backend.Open("COM9"), TSimBackend::ErrorFileNotFound);
  EXPECT_EQ(Backend.Open("COM7"), ErrorAccessDenied);
  EXPECT_EQ(Backend.OpenPort(), "");
  ASSERT_EQ(Backend.Open("COM1"), 0);
  EXPECT_EQ(Backend.OpenPort(), "COM1");
  EXPECT_EQ(Backend.Open("COM2"), ErrorAccessDenied);
  EXPECT_EQ(Backend.OpenPort(), "COM1");
  Backend.Close();
  EXPECT_EQ(Backend.OpenPort(), "");
  EXPECT_EQ(Backend.Open("COM2"), 0);
}

using TPortCall = std::function<int(TSimBackend&)>;

struct TClosedCase {
  const char* Name;
  TPortCall Call;
};

void PrintTo(const TClosedCase& c, std::ostream* os) { *os << c.Name; }

class ClosedPort : public SimBackend, public ::testing::WithParamInterface<TClosedCase> {};

TEST_P(ClosedPort, RefusesWithInvalidHandle) {
  EXPECT_EQ(GetParam().Call(Backend), TSimBackend::ErrorInvalidHandle);
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.Close();
  EXPECT_EQ(GetParam().Call(Backend), TSimBackend::ErrorInvalidHandle);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ClosedPort,
    ::testing::Values(TClosedCase{"SetupComm", [](TSimBackend& b) { return b.SetupComm(); }},
                      TClosedCase{"SetCommState", [](TSimBackend& b) { return b.SetCommState(115200); }},
                      TClosedCase{"SetCommTimeouts", [](TSimBackend& b) { return b.SetCommTimeouts(); }},
                      TClosedCase{"SetDTR", [](TSimBackend& b) { return b.SetDTR(true); }},
                      TClosedCase{"SetRTS", [](TSimBackend& b) { return b.SetRTS(false); }},
                      TClosedCase{"SetBreak", [](TSimBackend& b) { return b.SetBreak(true); }},
                      TClosedCase{"SetDTRAndRTS", [](TSimBackend& b) { return b.SetDTRAndRTS(true, false); }},
                      TClosedCase{"GetModemStatus",
                                  [](TSimBackend& b) {
                                    TModemLines lines;
                                    return b.GetModemStatus(lines);
                                  }},
                      TClosedCase{"Purge", [](TSimBackend& b) { return b.Purge(); }},
                      TClosedCase{"WaitLineChange",
                                  [](TSimBackend& b) {
                                    unsigned changed = 0;
                                    return b.WaitLineChange(changed);
                                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SimBackend, SetCommStateClearsDtrAndRtsAndLeavesBreak) {
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.SetDTR(true);
  Backend.SetRTS(true);
  Backend.SetBreak(true);
  EXPECT_EQ(Backend.SetCommState(115200), 0);
  const TSimOutputs out = Backend.Outputs();
  EXPECT_FALSE(out.DTR);
  EXPECT_FALSE(out.RTS);
  EXPECT_TRUE(out.Break);
  TModemLines lines;
  Backend.GetModemStatus(lines);
  EXPECT_FALSE(lines.CTS);  // the plug saw the change
  EXPECT_FALSE(lines.DSR);
}

// The plug shows both lines changed by the one call, which is logged once
// with both requested states.
TEST_F(SimBackend, DtrAndRtsChangeTogetherInOneOperation) {
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.SetLogging(true);
  const std::uint64_t before = Backend.OperationCount();
  EXPECT_EQ(Backend.SetDTRAndRTS(true, false), 0);
  TModemLines lines;
  Backend.GetModemStatus(lines);
  EXPECT_TRUE(lines.DSR);
  EXPECT_FALSE(lines.CTS);
  EXPECT_EQ(Backend.SetDTRAndRTS(false, true), 0);
  Backend.GetModemStatus(lines);
  EXPECT_FALSE(lines.DSR);
  EXPECT_TRUE(lines.CTS);
  EXPECT_EQ(Backend.OperationCount() - before, 4u);
  const std::vector<TSimOp> log = Backend.Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].Kind, TSimOpKind::SetDTRAndRTS);
  EXPECT_TRUE(log[0].Value);
  EXPECT_FALSE(log[0].RtsValue);
  EXPECT_FALSE(log[2].Value);
  EXPECT_TRUE(log[2].RtsValue);
}

TEST_F(SimBackend, WithoutTheCombinedCallDtrAndRtsAreNotSupportedAndNothingHappens) {
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.OfferCombinedCall(false);
  const std::uint64_t before = Backend.OperationCount();
  EXPECT_EQ(Backend.SetDTRAndRTS(true, true), TDeviceBackend::NotSupported);
  EXPECT_EQ(Backend.OperationCount(), before);
  EXPECT_FALSE(Backend.Outputs().DTR);
  EXPECT_FALSE(Backend.Outputs().RTS);
}

TEST_F(SimBackend, ACallCostIsSpentOnceBeforeEveryOperation) {
  std::vector<std::int64_t> spentAt;
  Backend.SetCallCost([&] {
    spentAt.push_back(Clock.NowMicros());
    Clock.Advance(20);
  });
  Backend.SetLogging(true);
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.SetDTRAndRTS(true, true);
  TModemLines lines;
  Backend.GetModemStatus(lines);
  EXPECT_EQ(spentAt, (std::vector<std::int64_t>{0, 20, 40}));
  const std::vector<TSimOp> log = Backend.Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].TimeMicros, 40) << "the line changes at the end of its call";

  Backend.SetCallCost({});
  Backend.SetDTR(false);
  EXPECT_EQ(Clock.NowMicros(), 60);
}

TEST_F(SimBackend, CloseLeavesTheOutputsAsTheyAre) {
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.SetDTR(true);
  Backend.SetBreak(true);
  Backend.Close();
  EXPECT_TRUE(Backend.Outputs().DTR);
  EXPECT_TRUE(Backend.Outputs().Break);
  EXPECT_EQ(Plug->Inputs().DSR, true);
  ASSERT_EQ(Backend.Open("COM2"), 0);
  TModemLines lines;
  Backend.GetModemStatus(lines);
  EXPECT_TRUE(lines.DSR);
}

TEST_F(SimBackend, FailNthCountsEveryOperationFromTheCall) {
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.FailNth(2, 22);
  EXPECT_EQ(Backend.SetDTR(true), 0);
  EXPECT_EQ(Backend.SetRTS(true), 22);
  EXPECT_FALSE(Backend.Outputs().RTS);  // the failed call took no effect
  EXPECT_EQ(Backend.SetRTS(true), 0);
  EXPECT_TRUE(Backend.Outputs().RTS);
}

TEST_F(SimBackend, FailNthOfAKindCountsOnlyThatKind) {
  Backend.FailNth(2, 1167, TSimOpKind::GetModemStatus);
  ASSERT_EQ(Backend.Open("COM2"), 0);
  TModemLines lines;
  EXPECT_EQ(Backend.GetModemStatus(lines), 0);
  EXPECT_EQ(Backend.SetDTR(true), 0);
  lines = {};
  EXPECT_EQ(Backend.GetModemStatus(lines), 1167);
  EXPECT_FALSE(lines.DSR);  // not filled in by the failed read
  EXPECT_EQ(Backend.GetModemStatus(lines), 0);
  EXPECT_TRUE(lines.DSR);
}

TEST_F(SimBackend, AFailedOpenLeavesThePortClosed) {
  Backend.FailNth(1, 5, TSimOpKind::Open);
  EXPECT_EQ(Backend.Open("COM2"), 5);
  EXPECT_EQ(Backend.OpenPort(), "");
  EXPECT_EQ(Backend.Open("COM2"), 0);
}

// A holder that refuses what another program holds, and records the rest.
class TRecordingHolder final : public TSimPortHolder {
public:
  int Take(const std::string& port) override {
    Events.push_back("take " + port);
    return port == Held ? 16 : 0;
  }
  void Release(const std::string& port) override { Events.push_back("release " + port); }
  std::string RefusalHint(int error) const override { return "held " + std::to_string(error); }

  std::string Held;
  std::vector<std::string> Events;
};

// The holder is asked only for a port this backend would open, and told
// of its closing once; a port it refuses stays closed with its number and
// hint, and one it held is taken again only once closed.
TEST_F(SimBackend, APortHolderIsAskedAtEveryOpeningAndToldOfItsClosing) {
  TRecordingHolder holder;
  holder.Held = "COM2";
  Backend.SetPortHolder(&holder);
  EXPECT_EQ(Backend.Open("COM9"), TSimBackend::ErrorFileNotFound);
  EXPECT_EQ(Backend.Open("COM7"), ErrorAccessDenied);
  EXPECT_EQ(Backend.Open("COM2"), 16);
  EXPECT_EQ(Backend.OpenRefusalHint(), "held 16");
  EXPECT_EQ(Backend.OpenPort(), "");
  Backend.Close();
  ASSERT_EQ(Backend.Open("COM1"), 0);
  EXPECT_EQ(Backend.OpenRefusalHint(), "");
  EXPECT_EQ(Backend.Open("COM1"), ErrorAccessDenied);
  Backend.Close();
  Backend.Close();
  EXPECT_EQ(holder.Events, (std::vector<std::string>{"take COM2", "take COM1", "release COM1"}));
  Backend.SetPortHolder(nullptr);
}

TEST_F(SimBackend, CountsOperations) {
  const std::uint64_t before = Backend.OperationCount();
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.SetDTR(true);
  Backend.Close();
  EXPECT_EQ(Backend.OperationCount() - before, 3u);
}

TEST_F(SimBackend, LogsNothingUnlessAsked) {
  ASSERT_EQ(Backend.Open("COM2"), 0);
  Backend.SetDTR(true);
  EXPECT_TRUE(Backend.Log().empty());
}

TEST_F(SimBackend, LogsEveryOperationWithItsTimeValueAndResult) {
  Backend.SetLogging(true);
  Clock.Advance(100);
  Backend.Open("COM9");
  Backend.Open("COM2");
  Clock.Advance(5);
  Backend.SetDTR(true);
  Backend.FailNth(1, 31);
  Backend.SetRTS(true);
  Clock.Advance(7);
  Backend.SetBreak(false);
  TModemLines lines;
  Backend.GetModemStatus(lines);
  Backend.Purge();
  Backend.Close();

  const std::vector<TSimOp> log = Backend.Log();
  const std::vector<TSimOp> expected = {
      {100, TSimOpKind::Open, false, TSimBackend::ErrorFileNotFound},
      {100, TSimOpKind::Open, false, 0},
      {105, TSimOpKind::SetDTR, true, 0},
      {105, TSimOpKind::SetRTS, true, 31},
      {112, TSimOpKind::SetBreak, false, 0},
      {112, TSimOpKind::GetModemStatus, false, 0},
      {112, TSimOpKind::Purge, false, 0},
      {112, TSimOpKind::Close, false, 0},
  };
  ASSERT_EQ(log.size(), expected.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].TimeMicros, expected[i].TimeMicros) << i;
    EXPECT_EQ(log[i].Kind, expected[i].Kind) << i;
    EXPECT_EQ(log[i].Value, expected[i].Value) << i;
    EXPECT_EQ(log[i].Result, expected[i].Result) << i;
  }

  Backend.ClearLog();
  EXPECT_TRUE(Backend.Log().empty());
  Backend.SetLogging(false);
  Backend.Open("COM2");
  EXPECT_TRUE(Backend.Log().empty());
}

}  // namespace
