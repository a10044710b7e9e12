#include "tests/support/engine_fixture.h"

#include "engine/procedures/instructions.h"
#include "engine/links/spi_link.h"

#include <algorithm>
#include <utility>

TEngineTest::TEngineTest() {
  Observer.Now = [this] { return Clock.NowMicros(); };
  Port.SetDispatcher([this](std::function<void()> notification) { Observer.Post(std::move(notification)); });
  Port.OnAfterOpen = [this] { Observer.Trace.push_back("open"); };
  Port.OnAfterClose = [this] { Observer.Trace.push_back("close"); };
  Port.OnCTSChange = [this](bool on) { Observer.Trace.push_back(on ? "cts:on" : "cts:off"); };
  Port.OnDSRChange = [this](bool on) { Observer.Trace.push_back(on ? "dsr:on" : "dsr:off"); };
  Port.OnRLSDChange = [this](bool on) { Observer.Trace.push_back(on ? "dcd:on" : "dcd:off"); };
  Observer.SnapshotMoment = [this](TBoxMoment& moment) {
    moment.PortOpen = Port.Connected();
    const TSimOutputs lines = Backend.Outputs();
    moment.DTR = lines.DTR;
    moment.RTS = lines.RTS;
    moment.Break = lines.Break;
  };
}

void TEngineTest::Attach(std::shared_ptr<TSimBoard> board, int openError) {
  Backend.AddPort(PortName, std::move(board), openError);
  Port.SetPort(PortName);
}

TAvrTarget& TEngineTest::AttachTarget(TAvrPart part, TAvrLock lock) {
  Target = std::make_shared<TAvrTarget>(Clock, part, lock);
  Attach(std::make_shared<TTargetBoard>(Target));
  return *Target;
}

void TEngineTest::OpenPort() {
  Port.Open();
  Observer.DrainQueue();
}

std::vector<TSimOp> TEngineTest::LoggedOps(TSimOpKind kind) const {
  std::vector<TSimOp> ops = Backend.Log();
  std::erase_if(ops, [kind](const TSimOp& op) { return op.Kind != kind; });
  return ops;
}

std::vector<std::uint8_t> TEngineTest::SentBytes() const {
  std::vector<std::uint8_t> bytes;
  bool dtrSet = false;
  bool clockDown = false;
  unsigned value = 0;
  int bits = 0;
  for (const TSimOp& op : Backend.Log()) {
    if (op.Kind == TSimOpKind::SetDTR) dtrSet = op.Value;
    // Only a sample right after the falling clock edge is a bit; the line
    // notifications read the status too, between words.
    const bool sample = op.Kind == TSimOpKind::GetModemStatus && clockDown;
    clockDown = op.Kind == TSimOpKind::SetRTS && !op.Value;
    if (!sample) continue;
    value = (value << 1) | (dtrSet ? 0u : 1u);
    if (++bits == 8) {
      bytes.push_back(static_cast<std::uint8_t>(value));
      value = 0;
      bits = 0;
    }
  }
  return bytes;
}

void TEngineTest::EnterProgrammingMode() {
  OpenPort();
  TargetLineLevel(Port, Clock, false);
  TargetLineLevel(Port, Clock, true);
  ProgrammingEnable(Link);
  Backend.SetLogging(true);
  Backend.ClearLog();
}

std::vector<TSimOp> TEngineTest::LinkOps() const {
  std::vector<TSimOp> ops;
  bool clockDown = false;
  for (const TSimOp& op : Backend.Log()) {
    const bool notificationRead = op.Kind == TSimOpKind::GetModemStatus && !clockDown;
    clockDown = op.Kind == TSimOpKind::SetRTS && !op.Value;
    if (!notificationRead) ops.push_back(op);
  }
  return ops;
}

void TEngineTest::ExpectFlashHoldsTheImage() const {
  const std::vector<std::uint8_t>& flash = Target->Flash();
  const auto used = static_cast<std::ptrdiff_t>(2 * Engine.WordCount());
  ASSERT_LE(static_cast<std::size_t>(used), flash.size());
  EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + used, Engine.FlashImage.begin()));
  EXPECT_TRUE(std::all_of(flash.begin() + used, flash.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TUpdateOptions TEngineTest::Named(TUpdateOptions options) const {
  if (options.Program.Path.empty()) options.Program.Path = ProgramFile;
  return options;
}
