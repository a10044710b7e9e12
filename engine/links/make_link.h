#pragma once
// The link an update uses, from the choice the user made.

#include "engine/links/link.h"

#include <memory>

class TBitBangAdapter;
class TComPort;
class TTiming;

// The link of `kind` on what it drives: the serial port and the clock of
// its waits; `adapter` is the FTDI adapter access the bit-bang link drives
// (the port then only names the adapter), where the program has one.
std::unique_ptr<TLink> MakeLink(TLinkKind kind, TComPort& port, TTiming& timing, TBitBangAdapter* adapter = nullptr);
