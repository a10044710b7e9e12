#pragma once
#include "engine/procedures/outcome.h"

#include <string>

class TBupdate;
class TLink;

// One whole update from the file named in EdProgFile over `link`. Its own
// findings end in the error box, made from the outcome it returns; errors of
// the serial port (EComPort) pass to the caller.
TOutcome RunUpdate(TBupdate& engine, TLink& link);
// The same over the default link.
TOutcome RunUpdate(TBupdate& engine);

// The exclamation beep, then a modal box captioned "Error" with one Cancel
// button.
void ErrorBox(TBupdate& engine, const std::string& message);
