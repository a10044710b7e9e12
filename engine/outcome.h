#pragma once
// What an update or a command came to, as a value. The window's error box
// texts and the command line's words and exit codes are all made from it;
// nothing decides anything from a message's text.

#include <cstdint>
#include <string>
#include <utility>

enum class TOutcomeKind {
  Ok,
  FileNotFound,       // the program file named is not there
  FileError,          // it could not be read, or is no program file (Error, Detail)
  NoAnswer,           // the controller did not echo Programming Enable (Value: its answer)
  UnknownController,  // the signature is not in the controller table (Value: the signature)
  Locked,             // the part answers as locked where it must not be erased (Value: the signature)
  TooLarge,           // the file has more words than the controller's flash (Words, FlashWords)
  Mismatch,           // a byte did not read back as written (Address: its byte address)
  Differs,            // words of the controller differ from the file (Differing of Words)
  PortError,          // the port failed (Error: the system's error number, Detail: the component's text)
  Stopped,            // the user stopped the run between two words
  // Keeping the EEPROM across an update, the EEPROM commands and the lock bits:
  EepromLocked,       // locked: its EEPROM cannot be read, so nothing was erased (Value: the signature)
  EepromNotSaved,     // the saved EEPROM could not be written to its file, nothing was erased (Error, Detail: the file)
  EepromNotRestored,  // a byte of the saved EEPROM did not read back (Address: the EEPROM address, Detail: the file)
  EepromFileError,    // an EEPROM image file was refused (Detail: why)
  NotLocked,          // the lock bits were written but the part does not answer as locked (Value: the signature)
  EepromMismatch,     // an EEPROM byte did not read back as written (Address: the EEPROM address)
  EepromDiffers,      // EEPROM bytes differ from the image (Differing of Words)
  EepromCopyWaiting,  // the EEPROM reads erased (or partly written back) and an earlier update's copy was never
                      // written back (Eeprom.File); nothing erased
  EepromCopyUnreadable,  // an earlier update's copy that was never confirmed cannot be read (Eeprom.File, Detail:
                         // why); nothing erased
  EepromCopiesUnlisted,  // the waiting copies cannot be looked for (Error, Detail: the folder, empty when the
                         // user's data folder is not known); nothing erased
  EepromWriteLocked,  // the lock bits refuse EEPROM writes (Value: the lock mode); nothing written
  // The port and the reads:
  CtsTooLate,    // the port shows the controller's answers too late to be read, even at the longest wait
                 // (Value: that wait in microseconds); nothing erased
  ReadUnsteady,  // a memory read twice did not read the same (Detail: which, Differing: bytes, Address: the first);
                 // nothing saved, nothing erased
};

// Which ports a run reached: the command that writes a saved EEPROM back
// must reach the same board.
enum class TPortSet {
  System,      // the machine's own serial ports
  Simulated,   // the simulated ports of karven-cli --sim, kept from one run to the next
  DemoWindow,  // the demo window's simulated ports, alive in that window only: no command reaches them
};

// What became of the controller's EEPROM in an update that keeps it.
enum class TEepromFate {
  NotKept,     // not asked for, or the update ended before the erase: the controller holds it as before
  OnlyInCopy,  // saved and the erase begun, not written back: the saved copy (File) is the only one left
  Restored,    // written back and verified; its copy is removed
  Lost,        // a locked controller was erased with it, as the user accepted
};

struct TEepromKept {
  TEepromFate Fate = TEepromFate::NotKept;
  std::string File;        // the saved copy, once there is one
  std::string Port;        // where it was read: the command that writes it back names it
  TPortSet Ports = TPortSet::System;  // and which ports that name is one of
  std::int32_t Bytes = 0;  // bytes saved
};

// Dropping one would lose why a run failed: every call that returns one is
// read.
struct [[nodiscard]] TOutcome {
  TOutcomeKind Kind = TOutcomeKind::Ok;
  std::int32_t Error = 0;   // FileError: the load's error number; PortError: the system's
  std::uint32_t Value = 0;  // NoAnswer: the enable response; UnknownController, Locked: the signature
  std::int32_t Address =
      -1;  // Mismatch: the byte address in the flash image (word * 2 + high); EepromNotRestored: in the EEPROM
  std::int32_t Words = 0;       // the file's words once loaded; the words compared or read
  std::int32_t Differing = 0;   // Differs: the words that differ
  std::int32_t FlashWords = 0;  // TooLarge: the controller's
  std::string Detail;           // FileError: the load's own message; PortError: the component's text
  TEepromKept Eeprom;           // an update that keeps the EEPROM: where it is now

  bool Ok() const { return Kind == TOutcomeKind::Ok; }
};

// The outcomes with what each kind carries.
inline TOutcome Outcome(TOutcomeKind kind) {
  TOutcome outcome;
  outcome.Kind = kind;
  return outcome;
}
inline TOutcome AnswerOutcome(TOutcomeKind kind, std::uint32_t answer) {
  TOutcome outcome = Outcome(kind);
  outcome.Value = answer;
  return outcome;
}
inline TOutcome FileOutcome(std::int32_t error, std::string message) {
  TOutcome outcome = Outcome(TOutcomeKind::FileError);
  outcome.Error = error;
  outcome.Detail = std::move(message);
  return outcome;
}
inline TOutcome TooLargeOutcome(std::int32_t words, std::int32_t flashWords) {
  TOutcome outcome = Outcome(TOutcomeKind::TooLarge);
  outcome.Words = words;
  outcome.FlashWords = flashWords;
  return outcome;
}
inline TOutcome MismatchOutcome(std::int32_t address) {
  TOutcome outcome = Outcome(TOutcomeKind::Mismatch);
  outcome.Address = address;
  return outcome;
}
inline TOutcome DiffersOutcome(std::int32_t differing, std::int32_t words) {
  TOutcome outcome = Outcome(TOutcomeKind::Differs);
  outcome.Differing = differing;
  outcome.Words = words;
  return outcome;
}
inline TOutcome PortOutcome(std::int32_t systemError, std::string text) {
  TOutcome outcome = Outcome(TOutcomeKind::PortError);
  outcome.Error = systemError;
  outcome.Detail = std::move(text);
  return outcome;
}
