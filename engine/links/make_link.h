#pragma once
// The link an update uses, from the choice the user made.

#include "engine/links/link.h"

#include <memory>

class TBitBangAdapter;

// `adapter`: the FTDI adapter the bit-bang link drives, where the program
// has one; `bitBangRemedy`: what the user does instead when the port has
// no FT232R behind it, in the words of the program (TBitBangLink).
std::unique_ptr<TLink> MakeLink(TLinkKind kind, TBupdate& engine, TBitBangAdapter* adapter = nullptr,
                                const char* bitBangRemedy = nullptr);
