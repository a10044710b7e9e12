#include "app/cli/outcome_line.h"

#include "comport/ecomport.h"

TExitCode ExitCodeOf(TOutcomeKind kind) {
  switch (kind) {
    case TOutcomeKind::Ok: return TExitCode::Ok;
    case TOutcomeKind::FileNotFound:
    case TOutcomeKind::FileError:
    case TOutcomeKind::EepromNotSaved:
    case TOutcomeKind::EepromFileError: return TExitCode::File;
    case TOutcomeKind::PortError: return TExitCode::Port;
    case TOutcomeKind::NoAnswer: return TExitCode::NoAnswer;
    case TOutcomeKind::UnknownController:
    case TOutcomeKind::Locked:
    case TOutcomeKind::EepromLocked: return TExitCode::Controller;
    case TOutcomeKind::TooLarge: return TExitCode::TooLarge;
    case TOutcomeKind::Mismatch:
    case TOutcomeKind::Differs:
    case TOutcomeKind::EepromNotRestored:
    case TOutcomeKind::NotLocked:
    case TOutcomeKind::EepromMismatch:
    case TOutcomeKind::EepromDiffers: return TExitCode::Mismatch;
    case TOutcomeKind::Stopped: return TExitCode::Interrupted;
  }
  return TExitCode::Internal;
}

std::string OutcomeLine(const TOutcome& outcome, TOutcomeWords words) {
  switch (outcome.Kind) {
    case TOutcomeKind::Ok: return {};
    case TOutcomeKind::Stopped: return "Stopped by Ctrl+C";
    // Only the commands that must not erase find a part locked; the update
    // unlocks it.
    case TOutcomeKind::Locked: return OneLine(words(outcome)) + ": its flash cannot be read; program erases it";
    default: return OneLine(words(outcome));
  }
}

// The command line says the port's failure in the system's words, not as a
// Windows error code.
TOutcome PortErrorOutcome(const EComPort& error) { return PortOutcome(error.ErrorCode(), PortErrorWords(error)); }

std::string OneLine(const std::string& message) {
  std::string line;
  for (char c : message) {
    if (c != '\r' && c != '\n') line += c;
    else if (!line.empty() && line.back() != ' ') line += ' ';
  }
  return line;
}
