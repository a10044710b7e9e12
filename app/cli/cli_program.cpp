#include "app/cli/cli_program.h"

#include "app/cli/cli_run.h"
#include "app/cli/console.h"
#include "app/cli/stop_signals.h"

#include <atomic>
#include <exception>
#include <iostream>

namespace {
// Set from the signal handlers; they live as long as the process.
std::atomic<bool> StopRequested{false};
std::atomic<TStopCause> StopCause{TStopCause::Interrupt};
}  // namespace

int RunCliProgram(const std::vector<std::string>& args, const TEnvironmentMaker& makeEnvironment) {
  HoldClosedStandardStreams();
  InstallStopSignals(StopRequested, StopCause);
  TCliIo io{std::cout, std::cerr, StdoutIsTerminal(), StopRequested, &StopCause, TerminalWidth};
  std::unique_ptr<TCliEnvironment> environment;
  try {
    const TExitCode code = RunCliArguments(args, io, [&](bool simulated) -> TCliEnvironment& {
      environment = makeEnvironment(simulated);
      return *environment;
    });
    if (!StandardOutputClosed() && code == TExitCode::Ok) {
      std::cerr << "karven-cli: cannot write to standard output: the output is lost\n";
      return static_cast<int>(TExitCode::File);
    }
    return static_cast<int>(code);
  } catch (const std::exception& error) {
    std::cerr << "karven-cli: " << error.what() << '\n';
    return static_cast<int>(TExitCode::Internal);
  }
}
