#pragma once
#include "engine/outcome.h"

#include <string>

class TBupdate;
class TLink;

// One whole update of the program that LoadProgramFile loads, over `link`.
// Its own findings end in the error box, made from the outcome it returns;
// errors of the serial port (EComPort) pass to the caller.
TOutcome RunUpdate(TBupdate& engine, TLink& link);

// The exclamation beep, then a modal box captioned "Error" with one Cancel
// button.
void ErrorBox(TBupdate& engine, const std::string& message);
