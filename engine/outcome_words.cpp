#include "engine/outcome_words.h"

#include "engine/shell_word.h"

#include <cstdio>
#include <optional>
#include <system_error>

namespace {
std::string KindMessage(const TOutcome& outcome) {
  switch (outcome.Kind) {
    case TOutcomeKind::Ok: return {};
    case TOutcomeKind::FileNotFound: return "File not found!";
    case TOutcomeKind::FileError: return outcome.Detail;
    case TOutcomeKind::NoAnswer: return SyncErrorText(outcome.Value);
    case TOutcomeKind::UnknownController: return UnknownControllerText(outcome.Value);
    case TOutcomeKind::Locked: return "Locked controller!\r" + HexText(outcome.Value, 6);
    case TOutcomeKind::TooLarge: return FileTooLargeText(outcome.Words, outcome.FlashWords);
    case TOutcomeKind::Mismatch: return "Write Error!";
    case TOutcomeKind::Differs:
      return std::to_string(outcome.Differing) + " of " + std::to_string(outcome.Words) + " words differ";
    case TOutcomeKind::PortError: return outcome.Detail;
    case TOutcomeKind::Stopped: return "Stopped";
    case TOutcomeKind::EepromLocked:
      return "EEPROM Error!\rThe controller is locked (" + HexText(outcome.Value, 6) +
             "): its EEPROM cannot be read, and the erase would lose it.\rNothing was erased.";
    case TOutcomeKind::EepromNotSaved:
      return "EEPROM Error!\rCannot save the EEPROM to " + outcome.Detail + ": " +
             std::system_category().message(outcome.Error) + "\rNothing was erased.";
    case TOutcomeKind::EepromNotRestored:
      return "EEPROM Error!\rThe EEPROM was not written back: byte " +
             HexText(static_cast<std::uint32_t>(outcome.Address), 4) + " does not read back.";
    case TOutcomeKind::EepromFileError: return outcome.Detail;
    case TOutcomeKind::EepromMismatch:
      return "EEPROM Error!\rbyte " + HexText(static_cast<std::uint32_t>(outcome.Address), 4) +
             " does not read back as written";
    case TOutcomeKind::EepromDiffers:
      return std::to_string(outcome.Differing) + " of " + std::to_string(outcome.Words) + " bytes differ";
    case TOutcomeKind::NotLocked:
      return "Lock Error!\rThe lock bits were written, but the controller answers " + HexText(outcome.Value, 6);
    case TOutcomeKind::EepromCopyWaiting:
      return "EEPROM Error!\rThe controller's EEPROM is erased or only partly written back, and an earlier update on " +
             outcome.Eeprom.Port + " saved an EEPROM that was never written back: " + outcome.Eeprom.File +
             "\rNothing was erased.\rIf this is the controller of that update, write it back, then update again. " +
             WriteBackLine(outcome.Eeprom) + "\rIf it is not, move that file out of the folder first.";
    case TOutcomeKind::CtsTooLate:
      return "Port Error!\rThe port shows the controller's answers on CTS too late to read them, even " +
             std::to_string(outcome.Value / 1'000) +
             " ms after each clock edge: its USB-serial adapter (a CH340 or PL2303 chip, say) reports the lines "
             "only now and then.\rUse a serial port on the mainboard or an adapter with an FTDI or CP210x "
             "chip.\rNothing was erased.";
    case TOutcomeKind::ReadUnsteady:
      return "Read Error!\rThe controller's " + outcome.Detail + " read twice did not read the same (" +
             std::to_string(outcome.Differing) + " bytes differ, the first at " +
             HexText(static_cast<std::uint32_t>(outcome.Address), 4) +
             "): the port does not show its answers reliably, so nothing was saved.\rCheck the cable, or use a "
             "serial port on the mainboard or an adapter with an FTDI or CP210x chip, and try again.\rNothing was "
             "erased.";
    // No write-back command: it would refuse the copy as this update did.
    case TOutcomeKind::EepromCopyUnreadable:
      return "EEPROM Error!\rAn earlier update on " + outcome.Eeprom.Port +
             " saved an EEPROM that was never written back, and that copy cannot be read: " + outcome.Eeprom.File +
             "\r" + outcome.Detail +
             "\rNothing was erased.\rLook at that file: once its EEPROM is back in its controller, or not needed, move "
             "it out of its folder; then update again.";
    case TOutcomeKind::EepromCopiesUnlisted:
      if (outcome.Detail.empty())
        return "EEPROM Error!\rThe user's data folder is not known, so the EEPROM copies that earlier updates left "
               "waiting cannot be looked for.\rNothing was erased.";
      return "EEPROM Error!\rCannot look for the EEPROM copies that earlier updates left waiting in " + outcome.Detail +
             ": " + std::system_category().message(outcome.Error) + "\rNothing was erased.";
    case TOutcomeKind::EepromWriteLocked:
      return "EEPROM Error!\rThe controller's lock bits are in mode " + std::to_string(outcome.Value) +
             ": it takes no writes until a chip erase, which would clear its EEPROM too.\rNothing was written.";
  }
  return {};
}
}  // namespace

std::string OutcomeMessage(const TOutcome& outcome) {
  const std::string own = KindMessage(outcome);
  const std::string fate = EepromFateText(outcome.Eeprom);
  return own.empty() || fate.empty() ? own : own + "\r" + fate;
}

std::string EepromFateText(const TEepromKept& eeprom) {
  switch (eeprom.Fate) {
    case TEepromFate::NotKept: return {};
    case TEepromFate::OnlyInCopy:
      return "EEPROM not written back: it is saved in " + eeprom.File + "\r" + WriteBackLine(eeprom);
    case TEepromFate::Restored: return "EEPROM saved: " + std::to_string(eeprom.Bytes) + " bytes, EEPROM restored";
    case TEepromFate::Lost: return "EEPROM lost: the controller was locked";
  }
  return {};
}

namespace {
// A name that starts with - would be taken for an option; ./ keeps it the
// same file on every system.
std::string NotAnOption(const std::string& name) { return name.starts_with('-') ? "./" + name : name; }
}  // namespace

std::string WriteBackLine(const TEepromKept& eeprom) {
  if (eeprom.Ports == TPortSet::DemoWindow)
    return "No command can write it back: the demo's simulated board lives in this window alone.";
  const std::optional<std::string> file = ShellWord(NotAnOption(eeprom.File));
  const std::optional<std::string> port = ShellWord(eeprom.Port);
  const std::string sim = eeprom.Ports == TPortSet::Simulated ? " --sim" : "";
  if (file && port) return "To write it back: karven-cli program --eeprom " + *file + " --port " + *port + sim;
  // Printed as it is, such a name would reach the program changed: another
  // file, or none.
  return "To write it back, rename the copy without %, $, ` and quotes, which the shell would change, then: "
         "karven-cli program --eeprom NEW-NAME --port " +
         port.value_or("PORT") + sim;
}

std::string HexText(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string SyncErrorText(std::uint32_t enableResponse) { return "Sync Error: \r" + HexText(enableResponse, 8); }

std::string UnknownControllerText(std::uint32_t signature) { return "Unknown Controller!\r" + HexText(signature, 6); }

std::string FileTooLargeText(std::int32_t words, int flashWords) {
  return "File too large!\r" + std::to_string(words) + " / " + std::to_string(flashWords) + " Words";
}
