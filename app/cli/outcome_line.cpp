#include "app/cli/outcome_line.h"

#include "comport/ecomport.h"

TExitCode ExitCodeOf(TOutcomeKind kind) {
  switch (kind) {
    case TOutcomeKind::Ok: return TExitCode::Ok;
    case TOutcomeKind::FileNotFound:
    case TOutcomeKind::FileError:
    case TOutcomeKind::EepromNotSaved:
    case TOutcomeKind::EepromCopyWaiting:
    case TOutcomeKind::EepromCopyUnreadable:
    case TOutcomeKind::EepromCopiesUnlisted:
    case TOutcomeKind::EepromFileError: return TExitCode::File;
    case TOutcomeKind::PortError:
    case TOutcomeKind::CtsTooLate: return TExitCode::Port;
    case TOutcomeKind::NoAnswer: return TExitCode::NoAnswer;
    case TOutcomeKind::UnknownController:
    case TOutcomeKind::Locked:
    case TOutcomeKind::EepromLocked:
    case TOutcomeKind::EepromWriteLocked: return TExitCode::Controller;
    case TOutcomeKind::TooLarge: return TExitCode::TooLarge;
    case TOutcomeKind::Mismatch:
    case TOutcomeKind::Differs:
    case TOutcomeKind::EepromNotRestored:
    case TOutcomeKind::NotLocked:
    case TOutcomeKind::EepromMismatch:
    case TOutcomeKind::EepromDiffers:
    case TOutcomeKind::ReadUnsteady: return TExitCode::Mismatch;
    case TOutcomeKind::Stopped: return TExitCode::Interrupted;
  }
  return TExitCode::Internal;
}

namespace {
std::string KindLine(const TOutcome& outcome, TOutcomeWords words) {
  switch (outcome.Kind) {
    case TOutcomeKind::Ok: return {};
    case TOutcomeKind::Stopped: return "Stopped by Ctrl+C";
    // Only the commands that must not erase find a part locked; the update
    // unlocks it.
    case TOutcomeKind::Locked: return OneLine(words(outcome)) + ": its flash cannot be read; program erases it";
    default: return OneLine(words(outcome));
  }
}
}  // namespace

std::string OutcomeLine(const TOutcome& outcome, TOutcomeWords words) {
  // The kind's words without the EEPROM's fate, which follows in its own
  // parts.
  TOutcome kind = outcome;
  kind.Eeprom.Fate = TEepromFate::NotKept;
  const std::string line = KindLine(kind, words);
  const std::string eeprom = EepromLine(outcome.Eeprom);
  if (eeprom.empty()) return line;
  return line.empty() ? eeprom : line + "; " + eeprom;
}

std::string EepromLine(const TEepromKept& eeprom) {
  std::string line;
  for (char c : EepromFateText(eeprom)) line += c == '\r' ? std::string("; ") : std::string(1, c);
  return line;
}

// The command line says the port's failure in the system's words, not as a
// Windows error code.
TOutcome PortErrorOutcome(const EComPort& error) { return PortOutcome(error.ErrorCode(), PortErrorWords(error)); }

std::string OneLine(const std::string& message) {
  std::string line;
  for (char c : message) {
    if (c != '\r') line += c;
    else if (!line.empty() && line.back() != ' ') line += ' ';
  }
  return line;
}

std::string FlatLine(const std::string& message) {
  std::string line = OneLine(message);
  for (char& c : line)
    if (c == '\n') c = ' ';
  return line;
}
