#pragma once
// The steps that every procedure on a controller shares with the update:
// the port opened at the update's rate, the controller brought into
// programming mode and told, the program file loaded, and the end steps.

#include "engine/procedures/outcome.h"

class TBupdate;

// The port named in the window taken by the link in use (the serial port at
// 115200 baud on the default link); an outcome other than Ok when that link
// cannot work on this port.
TOutcome OpenPort(TBupdate& engine);
// Level 0 over the link in use, then the port let go as far as it is held.
void EndSteps(TBupdate& engine);
// After a stop or a failure the procedure did not see through: the lines go
// to level 0 and the port closes when it is open; a port error on the way is
// left as it is.
void EndStepsQuietly(TBupdate& engine);

// From the last sync attempt: NoAnswer unless the controller answered in
// step with the same signature twice.
TOutcome SyncOutcome(const TBupdate& engine);
// UnknownController unless the signature is in the table; sets CpuIndex.
TOutcome TableOutcome(TBupdate& engine);
// One sync attempt and the lookup, never an erase: a locked part is a
// finding (Locked), since unlocking it would erase what is to be read. The
// controller's name goes to PanCtype.
TOutcome IdentifyWithoutErasing(TBupdate& engine);

// The file named in EdProgFile into the flash image; FileError with the
// load's number and message.
TOutcome LoadFile(TBupdate& engine);
