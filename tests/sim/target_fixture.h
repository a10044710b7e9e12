#pragma once
// A simulated controller on the board of an open simulated port, with a
// master to talk to it.

#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"
#include "spi_master.h"

#include <gtest/gtest.h>

#include <memory>

class TTargetFixture {
public:
  static constexpr std::int64_t SettleMicros = TAvrTarget::ResetSettleMicros;

  explicit TTargetFixture(TAvrPart part = TAvrPart::AT90S8515, TAvrLock lock = TAvrLock::None)
      : Target(std::make_shared<TAvrTarget>(Clock, part, lock)) {
    Backend.AddPort("COM1", std::make_shared<TTargetBoard>(Target));
    EXPECT_EQ(Backend.Open("COM1"), 0);
    EXPECT_EQ(Backend.SetCommState(115200), 0);
  }

  // Programming mode, settled and enabled: ready for instructions.
  void Start() {
    Master.EnterProgramming();
    Clock.Advance(SettleMicros);
    ASSERT_EQ(Master.Enable(), 0x53);
  }

  bool Cts() {
    TModemLines lines;
    EXPECT_EQ(Backend.GetModemStatus(lines), 0);
    return lines.CTS;
  }

  TVirtualClock Clock;
  std::shared_ptr<TAvrTarget> Target;
  TSimBackend Backend{Clock};
  TSpiMaster Master{Backend, Clock};
};
