#pragma once
// The link the window's settings choose, and the two settings keys written
// back for a choice. The keys stay as an older version wrote them: FtdiLink
// wins over FastLink, and picking the FTDI link keeps FastLink as it was, so
// that a file with both keys means what it meant before.

#include "engine/links/link.h"

struct TLinkSwitches {
  bool FastLink = false;
  bool FtdiLink = false;
};

TLinkKind LinkOf(const TLinkSwitches& switches);
TLinkSwitches SwitchesFor(TLinkKind kind, const TLinkSwitches& before);
