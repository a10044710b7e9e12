#pragma once
// One run of karven-cli: the command on every board named, at the same
// time, each with its own result.

#include "app/cli/cli_options.h"
#include "app/cli/exit_codes.h"
#include "app/cli/stop_cause.h"
#include "engine/outcome_words.h"

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

class TCliEnvironment;

struct TCliIo {
  std::ostream& Out;
  std::ostream& Err;
  bool Terminal = false;                               // Out is a terminal: live progress bars
  const std::atomic<bool>& Stop;                       // set by Ctrl+C, SIGTERM or SIGHUP
  const std::atomic<TStopCause>* StopCause = nullptr;  // which of them; Ctrl+C when null
  // The terminal's width in columns at this moment, 0 when unknown; asked
  // at every redraw of the bars, so that they follow a resized window.
  std::function<int()> Width{};
  // The words each board's outcome is said in. Every exit code and every
  // success is decided from the outcome itself; a test puts other words here
  // to show it.
  TOutcomeWords Words = &OutcomeMessage;
};

// Picks the machine's ports or the simulated ones once the arguments are read.
using TEnvironmentChoice = std::function<TCliEnvironment&(bool simulated)>;

// Reads `args` (without the program name), then runs them.
TExitCode RunCliArguments(const std::vector<std::string>& args, TCliIo& io, const TEnvironmentChoice& environment);

TExitCode RunCli(const TCliOptions& options, TCliEnvironment& environment, TCliIo& io);
