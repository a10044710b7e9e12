// The adapters behind the simulated port: what a line change costs, and how
// old the status is that a read returns.

#include "sim/sim_adapter.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t Transfer = 1'000;
constexpr std::int64_t Report = 2'500;

struct TAdapterCase {
  TSimAdapterKind Kind;
  std::int64_t ChangeTakes;  // the line change's time
  bool SeenAtOnce;           // a read right after the change shows it
  std::int64_t ReadTakes;    // the read's time
};

class SimAdapterProfile : public ::testing::TestWithParam<TAdapterCase> {
protected:
  SimAdapterProfile() {
    Backend.AddPort("COM2", std::make_shared<TLoopbackPlug>());
    Backend.SetAdapter(SimAdapter(GetParam().Kind, Transfer, Report), Clock);
    EXPECT_EQ(Backend.Open("COM2"), 0);
  }

  bool ReadCts() {
    TModemLines lines;
    EXPECT_EQ(Backend.GetModemStatus(lines), 0);
    return lines.CTS;
  }

  TVirtualClock Clock;
  TSimBackend Backend{Clock};
};

TEST_P(SimAdapterProfile, ALineChangeCostsItsTransferAndShowsAsTheDriverTellsIt) {
  const TAdapterCase& c = GetParam();
  // The plug wires RTS to CTS.
  ASSERT_EQ(Backend.SetRTS(true), 0);
  EXPECT_EQ(Clock.NowMicros(), c.ChangeTakes);
  EXPECT_EQ(ReadCts(), c.SeenAtOnce);
  EXPECT_EQ(Clock.NowMicros(), c.ChangeTakes + c.ReadTakes);
}

TEST_P(SimAdapterProfile, EveryChangeShowsOnceTheNextReportIsIn) {
  ASSERT_EQ(Backend.SetRTS(true), 0);
  Clock.Advance(Report);
  EXPECT_TRUE(ReadCts());
  ASSERT_EQ(Backend.SetRTS(false), 0);
  Clock.Advance(Report);
  EXPECT_FALSE(ReadCts());
}

INSTANTIATE_TEST_SUITE_P(Profiles, SimAdapterProfile,
                         ::testing::Values(TAdapterCase{TSimAdapterKind::Mainboard, 0, true, 0},
                                           TAdapterCase{TSimAdapterKind::FtdiVcp, Transfer, true, Transfer},
                                           TAdapterCase{TSimAdapterKind::Cp210x, Transfer, true, Transfer},
                                           TAdapterCase{TSimAdapterKind::Ch340, Transfer, false, 0},
                                           TAdapterCase{TSimAdapterKind::Pl2303, Transfer, false, 0}),
                         [](const auto& info) {
                           std::string name = SimAdapterName(info.param.Kind);
                           std::erase_if(name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
                           return name;
                         });

// The report carries the level at its own moment: a change just after one
// waits for the next, a change just before it shows with it.
TEST(SimAdapterReports, AReportCarriesTheLevelAtItsMoment) {
  TVirtualClock clock;
  TSimBackend backend{clock};
  backend.AddPort("COM2", std::make_shared<TLoopbackPlug>());
  backend.SetAdapter(SimAdapter(TSimAdapterKind::Ch340, 100, 1'000), clock);
  ASSERT_EQ(backend.Open("COM2"), 0);
  clock.Advance(850);
  ASSERT_EQ(backend.SetRTS(true), 0);  // on at 950
  TModemLines lines;
  ASSERT_EQ(backend.GetModemStatus(lines), 0);
  EXPECT_FALSE(lines.CTS);
  clock.Advance(50);  // the report at 1000
  ASSERT_EQ(backend.GetModemStatus(lines), 0);
  EXPECT_TRUE(lines.CTS);
  ASSERT_EQ(backend.SetRTS(false), 0);  // off at 1100
  clock.Advance(800);
  ASSERT_EQ(backend.GetModemStatus(lines), 0);
  EXPECT_TRUE(lines.CTS) << "no report since the change";
}

}  // namespace
