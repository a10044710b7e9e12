#include "ui/outcome_hint.h"

#include "engine/controller_table.h"
#include "engine/outcome.h"
#include "engine/outcome_words.h"

#include <QStringList>

namespace {

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

// "90S4414 (1E9201), ...": what the controller table knows.
QString KnownParts() {
  QStringList parts;
  for (const TCpuType& cpu : CpuTypes)
    parts << FromStd(std::string(cpu.Name)) + QStringLiteral(" (") + FromStd(HexText(cpu.Signature, 6)) + u')';
  return parts.join(QStringLiteral(", "));
}

QString WriteErrorHint(const TOutcome& outcome) {
  const auto byte = static_cast<std::uint32_t>(outcome.Address);
  return QStringLiteral(
             "Word %1 (byte %2) does not read back as written. Update again; a second failure at the "
             "same word points to a worn flash or a weak supply.")
      .arg(FromStd(HexText(byte / 2, 4)), FromStd(HexText(byte, 4)));
}

}  // namespace

QString OutcomeHint(const TOutcome& outcome, const std::string& programFile) {
  switch (outcome.Kind) {
    case TOutcomeKind::FileNotFound:
      return QStringLiteral("No file \"%1\". Choose the program file with \"...\" or drop it on the window.")
          .arg(FromStd(programFile));
    case TOutcomeKind::NoAnswer:
      return QStringLiteral(
          "The controller does not answer. Check the cable, the board's power and the port "
          "chosen below; the \"I/O Test\" page shows each line. FFFFFFFF or 00000000: nothing "
          "answers at all (a loop-back plug answers the same).");
    case TOutcomeKind::UnknownController:
      return QStringLiteral(
                 "Signature %1 is none of the parts this tool programs: %2. A signature that changes "
                 "between tries points to the cable or the supply.")
          .arg(FromStd(HexText(outcome.Value, 6)), KnownParts());
    case TOutcomeKind::Locked:
      return QStringLiteral("The controller stays locked after the erase; check the board's power and try again.");
    case TOutcomeKind::TooLarge:
      return QStringLiteral("The file is for a controller with a larger flash; check that it is the right file.");
    case TOutcomeKind::Mismatch: return WriteErrorHint(outcome);
    case TOutcomeKind::EepromLocked:
      return QStringLiteral(
          "To update anyway and lose the EEPROM: \"Options...\", tick \"Locked controller: accept "
          "the loss of its EEPROM\", then \"Update\" again.");
    case TOutcomeKind::EepromNotRestored:
      return QStringLiteral("Write it back on the command line: karven-cli program --eeprom \"%1\" --port <port>")
          .arg(FromStd(outcome.Detail));
    default: return {};
  }
}
