#pragma once
// The signals that end a run early. Ctrl+C, SIGTERM and SIGHUP all ask the
// boards to stop at the next word, with the lines put to level 0, the port
// closed and the log line written; the first of them is acknowledged on
// standard error at once. A second one ends the program at once, for a
// board that hangs, but only once the first was acknowledged and half a
// second has passed: `timeout -s INT` and a terminal's Ctrl+C reach every
// process of the group, so one keystroke can arrive as two signals.
// SIGPIPE is ignored: a reader of the output that went away (`| head -1`)
// must not end an update half-way; the write fails and the update goes on.
//
// On Windows the console's Ctrl+C and Ctrl+Break stop the same way; closing
// the console window counts as a hang-up, within the few seconds the system
// waits before it ends the program.

#include "app/cli/stop_cause.h"

#include <atomic>

// Once per process, before the run. `stop` and `cause` must live as long
// as the process.
void InstallStopSignals(std::atomic<bool>& stop, std::atomic<TStopCause>& cause);
