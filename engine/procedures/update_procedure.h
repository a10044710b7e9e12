#pragma once
#include "engine/outcome.h"
#include "engine/procedures/update_options.h"

#include <string>

class TBupdate;
class TLink;

// One whole update from the file named in EdProgFile (or the bytes the
// options give) over `link`, as `options` ask. Its own findings end in the
// error box, made from the outcome it returns; errors of the serial port
// (EComPort) and a stop pass to the caller, except while a kept EEPROM is
// only in its saved copy: then they end in an outcome that names the copy.
TOutcome RunUpdate(TBupdate& engine, TLink& link, const TUpdateOptions& options = {});

// The exclamation beep, then a modal box captioned "Error" with one Cancel
// button.
void ErrorBox(TBupdate& engine, const std::string& message);
