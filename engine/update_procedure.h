#pragma once
#include <string>

class TBupdate;

// One whole update from the file named in EdProgFile. Its own findings end in
// the error box; errors of the serial port (EComPort) pass to the caller.
void RunUpdate(TBupdate& engine);

// The exclamation beep, then a modal box captioned "Error" with one Cancel
// button.
void ErrorBox(TBupdate& engine, const std::string& message);
