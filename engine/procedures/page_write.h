#pragma once
// Writing the flash of a part that programs it a page at a time (the ATmega
// successors of the AT90S parts): each page loaded word by word, written
// with one instruction, waited out and read back.

#include "engine/outcome.h"

class TBupdate;
class TLink;

// Words 0..HighestWordAddress, right after the chip erase: the status text,
// then for each page the gauge at its first word and one message pump.
// Pages that hold only 0xFF are not written, only read back. A Mismatch at
// the first byte (2 * word + high) that reads back different, with the
// link's lines as the default link leaves them.
TOutcome WritePages(TBupdate& engine, TLink& link);
