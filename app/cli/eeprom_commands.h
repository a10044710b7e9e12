#pragma once
// The command line's EEPROM work: read --eeprom, program --eeprom and
// verify --eeprom, the options that keep the EEPROM across program and lock
// the controller after it, and the lock bits that info reports.

#include "engine/outcome.h"

#include <string>

class TBupdate;
class TComPort;
struct TBoardJob;
struct TBoardResult;
struct TLockState;

// The EEPROM command of `job`, from opening the port to closing it.
TOutcome RunEepromJob(TBupdate& engine, TComPort& port, const TBoardJob& job, TBoardResult& result);

// The engine's EEPROM and lock options for a program of `job`.
void SetEepromOptions(TBupdate& engine, const TBoardJob& job);

// The saved EEPROM of a program with --keep-eeprom: beside the program file,
// with the port in its name when several boards run, so that each keeps its
// own.
std::string EepromSaveNameFor(const std::string& programFile, const std::string& port, bool severalBoards);

// Info's line on the lock bits.
std::string LockBitsLine(const TLockState& state);
