#pragma once
// The demo's own check that an update reached the simulated controller, for
// runs without a person watching (the Windows smoke run).

#include "sim/avr_target.h"

#include <filesystem>

// True when the controller's flash begins with the demo program.
bool FlashHoldsDemoProgram(const TAvrTarget& target);
// Writes one line into `file`: "flash holds demo.obj" or "flash lacks demo.obj".
void WriteFlashReport(const TAvrTarget& target, const std::filesystem::path& file);
