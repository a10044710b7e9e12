#include "engine/outcome_words.h"

#include <cstdio>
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
             "\rNothing was erased.\rIf this is the controller of that update, write it back with: " +
             WriteBackCommand(outcome.Eeprom.File, outcome.Eeprom.Port) +
             "\rthen update again. If it is not, move that file out of the folder first.";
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
      return "EEPROM not written back: it is saved in " + eeprom.File +
             "\rTo write it back: " + WriteBackCommand(eeprom.File, eeprom.Port);
    case TEepromFate::Restored: return "EEPROM saved: " + std::to_string(eeprom.Bytes) + " bytes, EEPROM restored";
    case TEepromFate::Lost: return "EEPROM lost: the controller was locked";
  }
  return {};
}

namespace {
// A name as a shell (and cmd) takes it as one word.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_of(" \t\"'$`&|;<>()*?!#%^") == std::string::npos;
  return plain ? text : "\"" + text + "\"";
}
}  // namespace

std::string WriteBackCommand(const std::string& file, const std::string& port) {
  return "karven-cli program --eeprom " + ShellWord(file) + " --port " + ShellWord(port);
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
