#pragma once
// The steps that every procedure on a controller shares with the update:
// the port opened at the update's rate, the controller brought into
// programming mode and told, the program loaded, and the end steps.

#include "engine/files/program_file.h"
#include "engine/outcome.h"

class TBupdate;
class TLink;
class TComPort;
class TTiming;

// The link takes hold of what it drives (the serial port at LinkBaudRate on
// the default link); an outcome other than Ok when that link cannot work on
// this port.
TOutcome OpenPort(TLink& link);
// Level 0 over the link, then the port let go as far as it is held.
void EndSteps(TLink& link);
// After a stop or a failure the procedure did not see through (the command
// line's Ctrl+C, Esc in the graphical front end): the lines go to level 0 and the port
// closes; a port error on the way is left as it is. The run's own link is
// gone by then (the bit-bang link put its adapter to level 0 as it went); a
// serial port still open gets the default link's end steps.
void EndStepsQuietly(TComPort& port, TTiming& timing);
// The same over the link in use, each step as far as the port still lets
// it: an update whose erased EEPROM is only in its copy ends so after a stop
// or a port failure, since the user is to take the board off and write the
// copy back.
void EndStepsQuietly(TLink& link);

// From the last sync attempt: CtsTooLate when its port shows CTS too late
// to be read; NoAnswer unless the controller answered in
// step with the same signature twice.
TOutcome SyncOutcome(const TBupdate& engine);
// UnknownController unless the signature is in the table; sets Controller.
TOutcome TableOutcome(TBupdate& engine);
// One sync attempt and the lookup, never an erase: a locked part is a
// finding (Locked), since unlocking it would erase what is to be read. The
// observer is told of the controller identified.
TOutcome IdentifyWithoutErasing(TBupdate& engine, TLink& link);

// The program (the bytes given, or else the file named) into the flash
// image; FileError with the load's number and message.
TOutcome LoadFile(TBupdate& engine, const TProgramSource& program);
