// The simulated FT232R: the one-step-behind read-back, its pin rate and
// transfer cost on the clock, the serial port it takes away and gives back,
// unplugging, and the cable to the controller.

#include "engine/protocol/cable.h"
#include "ftdi/cable_pins.h"
#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/sim_ft232r.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PinRate = 200'000;  // 5 us a pin state
using TPins = std::vector<std::uint8_t>;

class Ft232r : public ::testing::Test {
protected:
  void Attach(std::shared_ptr<TSimBoard> board) {
    Board = board;
    Backend.AddPort("ttyUSB0", board);
    Adapter = std::make_unique<TSimFt232r>(AdvanceOf(Clock), Backend, "ttyUSB0", board);
  }

  void Start(std::uint8_t initial = Cable::Pins(true, true, true)) {
    ASSERT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Opened);
    ASSERT_EQ(Adapter->SetSyncBitBang(Cable::OutputPins, initial), 0);
    ASSERT_EQ(Adapter->SetPinRate(PinRate), 0);
  }

  TPins Exchange(const TPins& out, int expectedResult = 0) {
    TPins in(out.size(), 0xEE);
    EXPECT_EQ(Adapter->Exchange(out.data(), out.size(), in.data()), expectedResult);
    return in;
  }

  TVirtualClock Clock;
  TSimBackend Backend{Clock};
  std::shared_ptr<TSimBoard> Board;
  std::unique_ptr<TSimFt232r> Adapter;
};

TEST_F(Ft232r, ReadsThePinsAsTheByteBeforeLeftThem) {
  // The loop-back plug wires RTS to CTS, so CTS (D3) follows RTS (D2).
  Attach(std::make_shared<TLoopbackPlug>());
  const std::uint8_t first = CablePins::Rts | CablePins::Dtr;  // RTS and DTR off
  Start(first);
  const TPins out = {0x00, CablePins::Rts, CablePins::Txd, CablePins::Rts | CablePins::Dtr};
  const TPins in = Exchange(out);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint8_t before = i == 0 ? first : out[i - 1];
    EXPECT_EQ(in[i] & Cable::OutputPins, before) << "byte " << i;
    // RTS off (pin 1) leaves CTS off (pin 1): the input follows one step behind too.
    EXPECT_EQ((in[i] & CablePins::Cts) != 0, (before & CablePins::Rts) != 0) << "byte " << i;
  }
}

TEST_F(Ft232r, EveryPinStateTakesOnePeriodAndEveryTransferItsCost) {
  Attach(std::make_shared<TFixedLines>());
  int transfers = 0;
  Adapter->SetTransferCost([&] {
    ++transfers;
    Clock.Advance(1000);
  });
  Start();
  EXPECT_EQ(transfers, 2);  // the mode with its first pin state, the rate
  const std::int64_t before = Clock.NowMicros();
  Exchange(TPins(1000, 0));
  EXPECT_EQ(Clock.NowMicros() - before, 1000 + 1000 * 5);
  EXPECT_EQ(transfers, 3);
  EXPECT_EQ(Adapter->PinPeriodMicros(), 5);
}

// A chip that is not quite as documented runs at another multiple of the
// rate asked; the states still go out one per (longer or shorter) period.
TEST_F(Ft232r, RunsAtTheRateFactorATestSets) {
  Attach(std::make_shared<TFixedLines>());
  Adapter->SetPinRateFactor(0.25);
  Start();
  EXPECT_EQ(Adapter->PinPeriodMicros(), 20);
  const std::int64_t before = Clock.NowMicros();
  Exchange(TPins(100, 0));
  EXPECT_EQ(Clock.NowMicros() - before, 100 * 20);
}

TEST_F(Ft232r, TakesTheSerialPortAwayWhileOpenAndGivesItBack) {
  Attach(std::make_shared<TFixedLines>());
  Start();
  EXPECT_FALSE(Adapter->SerialDriverAttached());
  EXPECT_EQ(Backend.Open("ttyUSB0"), TSimBackend::ErrorFileNotFound);
  std::vector<std::string> listed;
  ASSERT_EQ(Backend.EnumPorts(listed), 0);
  EXPECT_TRUE(listed.empty());

  Adapter->Close();
  EXPECT_TRUE(Adapter->SerialDriverAttached());
  EXPECT_EQ(Backend.Open("ttyUSB0"), 0);
}

TEST_F(Ft232r, OpensOnlyItsOwnPortAndNotWhileTheSerialSideIsOpen) {
  Attach(std::make_shared<TFixedLines>());
  Backend.AddPort("ttyS0", std::make_shared<TFixedLines>());
  EXPECT_EQ(Adapter->Open("ttyS0"), TAdapterOpen::NotFtdi);
  ASSERT_EQ(Backend.Open("ttyUSB0"), 0);
  EXPECT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Failed);
  Backend.Close();
  EXPECT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Opened);
}

// The port's holder (another program's hold, across processes) covers the
// adapter as it covers the serial side: refused while held elsewhere, held
// while open, let go of at its closing.
TEST_F(Ft232r, IsHeldThroughTheSerialPortsHolder) {
  struct THolder final : TSimPortHolder {
    int Take(const std::string& port) override {
      Events.push_back("take " + port);
      return HeldElsewhere ? 16 : 0;
    }
    void Release(const std::string& port) override { Events.push_back("release " + port); }
    bool HeldElsewhere = true;
    std::vector<std::string> Events;
  } holder;
  Attach(std::make_shared<TFixedLines>());
  Backend.SetPortHolder(&holder);
  EXPECT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Failed);
  EXPECT_EQ(Adapter->ErrorText(), "Resource busy");
  EXPECT_TRUE(Adapter->SerialDriverAttached());
  holder.HeldElsewhere = false;
  EXPECT_EQ(Adapter->Open("ttyUSB0"), TAdapterOpen::Opened);
  Adapter->Close();
  EXPECT_EQ(holder.Events, (std::vector<std::string>{"take ttyUSB0", "take ttyUSB0", "release ttyUSB0"}));
  Backend.SetPortHolder(nullptr);
}

TEST_F(Ft232r, UnpluggedAdapterFailsAtTheEndOfAHostBufferAndStaysGone) {
  Attach(std::make_shared<TFixedLines>());
  Start();
  Adapter->UnplugAfter(200);
  Exchange(TPins(1000, 0), TSimFt232r::ErrorNoDevice);
  EXPECT_EQ(Adapter->PinBytes(), 2 * TSimFt232r::HostToPinsBuffer);  // the runs that went out
  EXPECT_FALSE(Adapter->ErrorText().empty());
  Exchange(TPins(1, 0), TSimFt232r::ErrorNoDevice);

  Adapter->Close();
  EXPECT_EQ(Backend.Open("ttyUSB0"), TSimBackend::ErrorFileNotFound);
  Adapter->Replug();
  EXPECT_TRUE(Adapter->SerialDriverAttached());
  EXPECT_EQ(Backend.Open("ttyUSB0"), 0);
}

// Two pin states a bit: SCK falls with the new data bit, then rises. Written
// from the controller's rules, not from the link.
TPins ClockOut(std::uint8_t byte) {
  TPins pins;
  for (int bit = 7; bit >= 0; --bit) {
    const bool one = (byte >> bit) & 1;
    pins.push_back(Cable::Pins(one, false, false));
    pins.push_back(Cable::Pins(one, true, false));
  }
  return pins;
}

TEST_F(Ft232r, DrivesTheControllerThroughTheSerialCable) {
  auto target = std::make_shared<TAvrTarget>(Clock, TAvrPart::AT90S8515);
  target->SetMinimumEdgeTime(5);
  Attach(std::make_shared<TTargetBoard>(target));
  Start();  // RESET high, the part runs
  Exchange({Cable::Pins(true, false, true), Cable::Pins(true, false, false)});
  Clock.Advance(TAvrTarget::ResetSettleMicros);

  TPins out;
  for (std::uint8_t byte : {0xAC, 0x53, 0x00, 0x00}) {
    const TPins bits = ClockOut(byte);
    out.insert(out.end(), bits.begin(), bits.end());
  }
  out.push_back(Cable::Pins(false, false, false));
  const TPins in = Exchange(out);
  // Byte 3 echoes 0x53: its bit k is on MISO after bit k's falling edge,
  // which the sample taken before the next state (the rising edge) shows.
  std::uint8_t third = 0;
  for (int bit = 0; bit < 8; ++bit)
    third = static_cast<std::uint8_t>((third << 1) | (Cable::MisoLevel(in[2 * 16 + 2 * bit + 1]) ? 1 : 0));
  EXPECT_EQ(third, 0x53);
  EXPECT_EQ(target->RefusedEdges(), 0);
  EXPECT_EQ(target->InstructionCount(), 1);
}

}  // namespace
