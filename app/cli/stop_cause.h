#pragma once
// Why a run was asked to stop, and what the shell is told then: the exit
// status a shell shows for a program ended by that signal (128 + its
// number), so that a script sees the same whether the program stopped
// cleanly or was killed.

#include "app/cli/exit_codes.h"

#include <string>

enum class TStopCause {
  Interrupt,  // Ctrl+C (SIGINT; on Windows also Ctrl+Break)
  Terminate,  // SIGTERM: kill, timeout, a service manager
  Hangup,     // SIGHUP: the terminal or SSH session went away; on Windows the console closed
};

inline TExitCode ExitCodeOf(TStopCause cause) {
  switch (cause) {
    case TStopCause::Terminate: return TExitCode::Terminated;
    case TStopCause::Hangup: return TExitCode::HungUp;
    default: return TExitCode::Interrupted;
  }
}

inline std::string StoppedText(TStopCause cause) {
  switch (cause) {
    case TStopCause::Terminate: return "Stopped by SIGTERM";
    case TStopCause::Hangup: return "Stopped by SIGHUP";
    default: return "Stopped by Ctrl+C";
  }
}
