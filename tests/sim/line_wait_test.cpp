// Waiting for a change of the input lines, as the component's watcher thread
// does, while another thread drives the port.

#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"
#include "spi_master.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

struct TWaitResult {
  int Result = 0;
  unsigned Changed = 0;
};

// One WaitLineChange on its own thread.
class TWaiter {
public:
  explicit TWaiter(TSimBackend& backend)
      : Thread_([this, &backend] { Got_.Result = backend.WaitLineChange(Got_.Changed); }) {}
  TWaitResult Join() {
    Thread_.join();
    return Got_;
  }

private:
  TWaitResult Got_;
  std::thread Thread_;
};

class LineWait : public ::testing::Test {
protected:
  void SetUp() override {
    Backend.AddPort("COM1", Plug);
    Backend.AddPort("COM2", Fixed);
  }
  void OpenPlug() {
    ASSERT_EQ(Backend.Open("COM1"), 0);
    ASSERT_EQ(Backend.SetCommState(115200), 0);
  }

  TVirtualClock Clock;
  std::shared_ptr<TLoopbackPlug> Plug = std::make_shared<TLoopbackPlug>();
  std::shared_ptr<TFixedLines> Fixed = std::make_shared<TFixedLines>();
  TSimBackend Backend{Clock};
};

TEST_F(LineWait, WokenByAnOutputThatTheBoardLoopsBack) {
  OpenPlug();
  TWaiter waiter(Backend);
  Backend.WaitForWaiter();
  Backend.SetRTS(true);
  const TWaitResult got = waiter.Join();
  EXPECT_EQ(got.Result, 0);
  EXPECT_EQ(got.Changed, unsigned{lbCTS});
}

TEST_F(LineWait, ReportsEveryLineThatChanged) {
  OpenPlug();
  TWaiter waiter(Backend);
  Backend.WaitForWaiter();
  Backend.SetDTR(true);
  EXPECT_EQ(waiter.Join().Changed, unsigned{lbDSR | lbRLSD});
}

TEST_F(LineWait, AChangeBeforeTheWaitIsStillReported) {
  OpenPlug();
  Backend.SetRTS(true);
  unsigned changed = 0;
  EXPECT_EQ(Backend.WaitLineChange(changed), 0);
  EXPECT_EQ(changed, unsigned{lbCTS});
}

TEST_F(LineWait, WokenWhenTheTestChangesFixedInputs) {
  ASSERT_EQ(Backend.Open("COM2"), 0);
  TWaiter waiter(Backend);
  Backend.WaitForWaiter();
  // Ring is not watched: the waiter goes back to waiting.
  Fixed->Set({.CTS = false, .DSR = false, .Ring = true, .RLSD = false});
  Backend.InputsChanged();
  Fixed->Set({.CTS = true, .DSR = false, .Ring = true, .RLSD = false});
  Backend.InputsChanged();
  const TWaitResult got = waiter.Join();
  EXPECT_EQ(got.Result, 0);
  EXPECT_EQ(got.Changed, unsigned{lbCTS});
}

TEST_F(LineWait, WokenByTheControllerAtTheNextStatusRead) {
  auto target = std::make_shared<TAvrTarget>(Clock, TAvrPart::AT90S8515);
  Backend.AddPort("COM3", std::make_shared<TTargetBoard>(target));
  ASSERT_EQ(Backend.Open("COM3"), 0);
  ASSERT_EQ(Backend.SetCommState(115200), 0);
  TSpiMaster(Backend, Clock).EnterProgramming();
  TWaiter waiter(Backend);
  Backend.WaitForWaiter();
  // After the settle time the part drives MISO low: CTS comes on.
  Clock.Advance(TAvrTarget::ResetSettleMicros);
  TModemLines lines;
  Backend.GetModemStatus(lines);
  EXPECT_EQ(waiter.Join().Changed, unsigned{lbCTS});
}

TEST_F(LineWait, CancelEndsTheWait) {
  OpenPlug();
  TWaiter waiter(Backend);
  Backend.WaitForWaiter();
  Backend.CancelWait();
  EXPECT_EQ(waiter.Join().Result, TDeviceBackend::WaitCancelled);
}

TEST_F(LineWait, CancelHoldsUntilTheNextOpening) {
  OpenPlug();
  Backend.CancelWait();
  unsigned changed = 0;
  EXPECT_EQ(Backend.WaitLineChange(changed), TDeviceBackend::WaitCancelled);
  EXPECT_EQ(Backend.WaitLineChange(changed), TDeviceBackend::WaitCancelled);
  Backend.Close();
  OpenPlug();
  Backend.SetRTS(true);
  EXPECT_EQ(Backend.WaitLineChange(changed), 0);
}

TEST_F(LineWait, ClosingEndsTheWaitWithInvalidHandle) {
  OpenPlug();
  TWaiter waiter(Backend);
  Backend.WaitForWaiter();
  Backend.Close();
  EXPECT_EQ(waiter.Join().Result, TSimBackend::ErrorInvalidHandle);
}

// Run under ThreadSanitizer this also checks the locking; here it shows that
// a busy driver and a watcher neither deadlock nor lose the final state.
TEST_F(LineWait, WatcherAndDriverOnTwoThreads) {
  OpenPlug();
  std::thread watcher([this] {
    unsigned changed = 0;
    TModemLines lines;
    while (Backend.WaitLineChange(changed) == 0) EXPECT_EQ(Backend.GetModemStatus(lines), 0);
  });
  Backend.WaitForWaiter();
  for (int i = 0; i < 20'000; ++i) {
    Backend.SetRTS(i % 2 == 0);
    TModemLines lines;
    Backend.GetModemStatus(lines);
  }
  Backend.SetDTR(true);
  Backend.SetRTS(true);
  Backend.CancelWait();
  watcher.join();
  TModemLines lines;
  ASSERT_EQ(Backend.GetModemStatus(lines), 0);
  EXPECT_EQ(lines, (TModemLines{.CTS = true, .DSR = true, .Ring = false, .RLSD = true}));
}

}  // namespace
