#pragma once
// The engine on a simulated port: a recording observer, a virtual clock, the
// simulated backend with the boards a test puts on it, and the port component
// between them with its notifications recorded.

#include "comport/com_port.h"
#include "engine/bupdate.h"
#include "engine/links/default_link.h"
#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"
#include "engine/procedures/update_options.h"
#include "tests/support/recording_observer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TEngineTest : public ::testing::Test {
protected:
  static constexpr const char* PortName = "COM3";

  TEngineTest();

  // Puts a board on the test's port and names the port after it.
  void Attach(std::shared_ptr<TSimBoard> board, int openError = 0);
  // A simulated controller on a target board on the test's port.
  TAvrTarget& AttachTarget(TAvrPart part, TAvrLock lock = TAvrLock::None);
  void OpenPort();

  // Operations of the sim log of one kind, in order.
  std::vector<TSimOp> LoggedOps(TSimOpKind kind) const;
  // The sim log without the status reads of line notifications, which a
  // pump runs whenever the watcher has handed some over: what is left are
  // the calls of the link itself.
  std::vector<TSimOp> LinkOps() const;
  // The bytes that went out over DTR, decoded from the sim log: the DTR
  // state at each status read after a falling clock edge is one bit, set
  // for 0.
  std::vector<std::uint8_t> SentBytes() const;
  // Opens the port and brings the controller into programming mode as the
  // update does: level 0, level 1, Programming Enable. Logging starts after.
  void EnterProgrammingMode();
  // The target's flash holds the image for the file's words and is erased
  // above them.
  void ExpectFlashHoldsTheImage() const;
  // Lines as the sim last saw them.
  TSimOutputs Lines() const { return Backend.Outputs(); }

  TVirtualClock Clock;
  TSimBackend Backend{Clock};
  TRecordingObserver Observer;
  TComPort Port{Backend};
  // The default link on the test's port, for what a test runs without
  // choosing one.
  TDefaultLink Link{Port, Clock};
  TBupdate Engine{Observer, Clock};
  // `options` with the program named by ProgramFile, as the window hands in
  // its file box's name; a program the options name already stays.
  TUpdateOptions Named(TUpdateOptions options = {}) const;

  // The program file a test's update names.
  std::string ProgramFile;
  // What the last update a test ran came to, for the tests that read the
  // observer's record of it.
  TOutcome Updated;
  std::shared_ptr<TAvrTarget> Target;
};
