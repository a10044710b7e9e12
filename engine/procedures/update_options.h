#pragma once
// What a front end asks of one update, as one value: the graphical one
// builds it from its settings, file box and port box when the update
// starts, the command line
// from its options for each board. Nothing of it stays on the engine, so
// one run's choices can never leak into the next.

#include "engine/files/program_file.h"
#include "engine/outcome.h"

#include <memory>
#include <string>

struct TUpdateOptions {
  // The program: its bytes, or the file that the front end names.
  TProgramSource Program;
  // Keep the controller's EEPROM across the update: read and saved to a
  // file of its own before the erase, written back and verified after the
  // flash.
  bool KeepEeprom = false;
  // With KeepEeprom: a part locked against reading is erased all the same
  // (its EEPROM is lost); without it such an update stops before the erase.
  bool EepromLossAccepted = false;
  // Program both lock bits once everything else is verified.
  bool LockAfterUpdate = false;
  // The port as the user names it: part of the saved EEPROM's name, and of
  // the command that writes it back.
  std::string Port;
  // Which ports `Port` is one of: the command that writes a saved EEPROM
  // back says so, or says that none reaches it.
  TPortSet Ports = TPortSet::System;
  // When the update started, as 2026-12-13T12:34:56Z: the saved EEPROM's
  // name carries it, so that each run's copy has a name of its own.
  std::string StartedUtc;
  // The saved EEPROM's name up to the port and the time; empty: the program
  // file's name (Program.Path), so that the copy lies beside it.
  std::string EepromStem;
  // The folder that lists the copies waiting on every port, whatever their
  // program file (UserCopyIndex() in the front ends, a folder of its own in
  // a test). Empty: the waiting copies cannot be looked for, and an update
  // that keeps the EEPROM stops before the erase.
  std::string CopyIndex;
  // How to choose a faster link for the adapter behind the port, in the
  // front end's words; told after the expected time when the update is long.
  // Empty: no faster link is known for it.
  std::string FasterLinkAdvice;
};
