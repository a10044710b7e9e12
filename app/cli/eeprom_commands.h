#pragma once
// The command line's EEPROM work: read --eeprom, program --eeprom and
// verify --eeprom on an identified controller, the options that keep the
// EEPROM across program and lock the controller after it, and the lock bits
// that info reports.

#include "app/cli/exit_codes.h"
#include "engine/procedures/outcome.h"

#include <optional>
#include <string>

class TBupdate;
struct TBoardJob;
struct TBoardResult;
struct TCpuType;

struct TEepromStep {
  TExitCode Code = TExitCode::Ok;
  std::string Message;  // why it failed; empty on success
  bool Ok() const { return Code == TExitCode::Ok; }
};

// The EEPROM command of `job` with the port open and `cpu` identified; the
// caller's end steps close the port after.
TEepromStep RunEepromCommand(TBupdate& engine, const TCpuType& cpu, const TBoardJob& job, TBoardResult& result);

// The engine's EEPROM and lock options for a program of `job`.
void SetEepromOptions(TBupdate& engine, const TBoardJob& job);

// The saved EEPROM of a program with --keep-eeprom: beside the program file,
// with the port in its name when several boards run, so that each keeps its
// own.
std::string EepromSaveNameFor(const std::string& programFile, const std::string& port, bool severalBoards);

// The exit code of the update's EEPROM and lock findings; nullopt for the
// others.
std::optional<TExitCode> EepromExitCode(const TOutcome& outcome);

// Info's line on the lock bits, read with the port still in programming
// mode; `cpu` null for a controller not identified.
std::string LockBitsLine(TBupdate& engine, const TCpuType* cpu);
