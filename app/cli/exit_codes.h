#pragma once
// The command-line programmer's exit codes, one per class of failure, so
// that a script on a production line can tell a bad cable from a bad file.
// Each has its meaning in the command line's table (cli_option_table.cpp),
// from which --help and the manual page list them; the README lists them too.

enum class TExitCode : int {
  Ok = 0,
  Internal = 1,       // a failure the tool did not expect
  Usage = 2,          // bad arguments
  File = 3,           // file missing, unreadable, not a program file, output or log not writable
  Port = 4,           // the port cannot be opened, a line operation failed, or it shows CTS too late
  NoAnswer = 5,       // no controller answered in step (Sync Error)
  Controller = 6,     // unknown controller, or locked where its flash must be read
  TooLarge = 7,       // the file does not fit the controller's flash
  Mismatch = 8,       // a byte read back different (program), words differ (verify), or two reads differ
  HungUp = 129,       // stopped by SIGHUP (the session went away), as shells report it
  Interrupted = 130,  // stopped by Ctrl+C, as shells report SIGINT
  Terminated = 143,   // stopped by SIGTERM, as shells report it
};
