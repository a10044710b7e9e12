#pragma once
#include <string>

class TBupdate;

// One whole update from the file named in EdProgFile. Its own findings end in
// the error box; errors of the serial port (EComPort) pass to the caller.
// True when the controller was programmed and verified and the port closed.
bool RunUpdate(TBupdate& engine);

// The exclamation beep, then a modal box captioned "Error" with one Cancel
// button.
void ErrorBox(TBupdate& engine, const std::string& message);
