#pragma once
// The link an update uses, from the choice the user made.

#include "engine/links/link.h"

#include <memory>

class TBitBangAdapter;

// `adapter`: the FTDI adapter the bit-bang link drives, where the program
// has one.
std::unique_ptr<TLink> MakeLink(TLinkKind kind, TBupdate& engine, TBitBangAdapter* adapter = nullptr);
