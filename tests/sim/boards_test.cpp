// The boards without a controller: nothing attached, and the loop-back plug.

#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"
#include "spi_master.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Boards : public ::testing::Test {
protected:
  void Attach(std::shared_ptr<TSimBoard> board) {
    Backend.AddPort("COM3", std::move(board));
    ASSERT_EQ(Backend.Open("COM3"), 0);
    ASSERT_EQ(Backend.SetCommState(115200), 0);
  }
  TModemLines Lines() {
    TModemLines lines;
    EXPECT_EQ(Backend.GetModemStatus(lines), 0);
    return lines;
  }

  TVirtualClock Clock;
  TSimBackend Backend{Clock};
  TSpiMaster Master{Backend, Clock};
};

struct TNoControllerCase {
  const char* Name;
  bool Cts;
  std::uint8_t Received;
};

void PrintTo(const TNoControllerCase& c, std::ostream* os) { *os << c.Name; }

class NoController : public Boards, public ::testing::WithParamInterface<TNoControllerCase> {};

TEST_P(NoController, EveryByteReadsAsTheStuckLine) {
  TModemLines lines;
  lines.CTS = GetParam().Cts;
  Attach(std::make_shared<TFixedLines>(lines));
  Master.EnterProgramming();
  Clock.Advance(TAvrTarget::ResetSettleMicros);
  const std::uint8_t r = GetParam().Received;
  EXPECT_EQ(Master.Send({0xAC, 0x53, 0x00, 0x00}), (TInstruction{r, r, r, r}));
}

INSTANTIATE_TEST_SUITE_P(Lines, NoController,
                         ::testing::Values(TNoControllerCase{"CtsOff", false, 0xFF},
                                           TNoControllerCase{"CtsOn", true, 0x00}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Boards, FixedLinesChangeOnlyWhenTheTestSetsThem) {
  auto lines = std::make_shared<TFixedLines>();
  Attach(lines);
  Backend.SetDTR(true);
  Backend.SetRTS(true);
  EXPECT_EQ(Lines(), TModemLines{});
  lines->Set({.CTS = false, .DSR = true, .Ring = true, .RLSD = true});
  Backend.InputsChanged();
  EXPECT_EQ(Lines(), (TModemLines{.CTS = false, .DSR = true, .Ring = true, .RLSD = true}));
}

TEST_F(Boards, LoopbackWiresDtrToDsrAndDcdAndRtsToCts) {
  Attach(std::make_shared<TLoopbackPlug>());
  EXPECT_EQ(Lines(), TModemLines{});
  Backend.SetDTR(true);
  EXPECT_EQ(Lines(), (TModemLines{.CTS = false, .DSR = true, .Ring = false, .RLSD = true}));
  Backend.SetRTS(true);
  Backend.SetDTR(false);
  EXPECT_EQ(Lines(), (TModemLines{.CTS = true, .DSR = false, .Ring = false, .RLSD = false}));
  Backend.SetBreak(true);
  EXPECT_EQ(Lines(), (TModemLines{.CTS = true, .DSR = false, .Ring = false, .RLSD = false}));
}

TEST_F(Boards, TargetBoardInvertsDataAndClockAndHoldsResetByBreak) {
  auto target = std::make_shared<TAvrTarget>(Clock, TAvrPart::AT90S8515);
  Attach(std::make_shared<TTargetBoard>(target));
  // DTR and RTS clear: MOSI and SCK high; break clear: RESET low. With SCK
  // high the part does not take up programming.
  Clock.Advance(TAvrTarget::ResetSettleMicros);
  EXPECT_FALSE(Lines().CTS);
  Master.EnterProgramming();
  Clock.Advance(TAvrTarget::ResetSettleMicros);
  EXPECT_EQ(Master.Enable(), 0x53);
  Master.Exchange(0x00);  // MISO 0 now: CTS on
  EXPECT_TRUE(Lines().CTS);
  Master.Exchange(0xFF);  // MISO 1: CTS off
  EXPECT_FALSE(Lines().CTS);
  EXPECT_FALSE(Lines().DSR);
  EXPECT_FALSE(Lines().RLSD);
}

}  // namespace
