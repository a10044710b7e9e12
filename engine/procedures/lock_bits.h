#pragma once
// The controller's two lock bits: programmed after a production update so
// that the firmware cannot be read out, and reported by info. Only a chip
// erase clears them.

#include "engine/outcome.h"

#include <cstdint>
#include <optional>

class TBupdate;
class TLink;
struct TCpuType;

// Programs both lock bits (mode 3: no further programming, no reading of
// flash or EEPROM), in the form of the identified part's family, and waits
// out the write.
void WriteLockBits(TBupdate& engine, TLink& link);

// The lock mode as the data sheets number it: 1 none, 2 no further
// programming, 3 no programming and no reading.
struct TLockState {
  int Mode = 1;
  bool ReadFromBits = false;  // read with Read Lock and Fuse Bits, not told from the signature
};

// The 90S4434/8535 and the ATmega parts read their lock bits back; the
// 90S4414/8515 have no such instruction, so only mode 3 can be told there,
// from the locked signature.
TLockState LockStateOf(const TBupdate& engine, TLink& link, const TCpuType* cpu);

// After a successful update (TUpdateOptions::LockAfterUpdate): programs both
// lock bits, then enters programming mode afresh to see the part answer as
// locked, and logs "Controller locked"; NotLocked when it does not.
TOutcome LockController(TBupdate& engine, TLink& link);
