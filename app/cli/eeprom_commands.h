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

// Info's line on the lock bits.
std::string LockBitsLine(const TLockState& state);
