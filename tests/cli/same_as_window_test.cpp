// karven-cli program and the window's update on the same file: the same line
// changes in the same order, the same sleeps and the same bit delays.

#include "app/cli/cli_run.h"
#include "engine/procedures/update_procedure.h"
#include "tests/cli/sim_environment.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/hex_text.h"
#include "tests/support/temp_folder.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace {

// The line changes of a log, and the status reads that sample CTS after a
// falling clock edge; the reads of line notifications depend on when the
// watcher thread ran and are left out.
std::vector<std::pair<TSimOpKind, bool>> LineCalls(const std::vector<TSimOp>& log) {
  std::vector<std::pair<TSimOpKind, bool>> calls;
  bool clockDown = false;
  for (const TSimOp& op : log) {
    const bool sample = op.Kind == TSimOpKind::GetModemStatus && clockDown;
    if (op.Kind == TSimOpKind::SetDTR || op.Kind == TSimOpKind::SetRTS || op.Kind == TSimOpKind::SetBreak || sample)
      calls.emplace_back(op.Kind, op.Value);
    if (op.Kind != TSimOpKind::GetModemStatus) clockDown = op.Kind == TSimOpKind::SetRTS && !op.Value;
  }
  return calls;
}

class SameAsWindowTest : public TEngineTest {};

TEST_F(SameAsWindowTest, ProgramMakesTheUpdatesLineCallsSleepsAndBitDelays) {
  TTempFolder folder;
  std::string hex;
  for (std::uint16_t at = 0; at < 96; at += 16) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t i = 0; i < 16; ++i) bytes.push_back(static_cast<std::uint8_t>(at * 3 + i * 7));
    hex += HexData(at, bytes);
  }
  hex += HexEnd();
  const std::string file = (folder / "firmware.hex").string();
  std::ofstream(file, std::ios::binary) << hex;

  AttachTarget(TAvrPart::AT90S8515);
  Observer.ResetDisplays();
  ProgramFile = file;
  Backend.SetLogging(true);
  Updated = RunUpdate(Engine, Link, Named());
  ASSERT_TRUE(Observer.ErrorBoxes.empty());

  TSimEnvironment environment;
  TSimBackend& cliBackend = *environment.Rig("COM1").Ports.Backend;
  cliBackend.SetLogging(true);
  std::ostringstream out;
  std::ostringstream err;
  const std::atomic<bool> stop{false};
  TCliIo io{out, err, false, stop};
  ASSERT_EQ(
      RunCliArguments({"program", file, "--port", "COM1"}, io, [&](bool) -> TCliEnvironment& { return environment; }),
      TExitCode::Ok)
      << err.str();

  const TVirtualClock& cliClock = environment.Rig("COM1").Clock.Clock;
  EXPECT_EQ(cliClock.SleptMicros(), Clock.SleptMicros());
  EXPECT_EQ(cliClock.BitDelays(), Clock.BitDelays());
  const auto windowCalls = LineCalls(Backend.Log());
  const auto cliCalls = LineCalls(cliBackend.Log());
  EXPECT_EQ(cliCalls.size(), windowCalls.size());
  EXPECT_TRUE(cliCalls == windowCalls);
  EXPECT_EQ(environment.Target("COM1").Flash(), Target->Flash());
}

}  // namespace
