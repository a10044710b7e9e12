#pragma once
#include "engine/outcome.h"
#include "engine/procedures/update_options.h"

#include <string>

class TBupdate;
class TLink;

// One whole update of the program the options hand in, over `link`, as
// `options` ask. Its own findings are told to the observer (TRunObserver::
// Failed) as well as returned; errors of the serial port
// (EComPort) and a stop pass to the caller, except while a kept EEPROM is
// only in its saved copy: then they end in an outcome that names the copy.
TOutcome RunUpdate(TBupdate& engine, TLink& link, const TUpdateOptions& options = {});
