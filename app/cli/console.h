#pragma once
// What the command line asks of the console it runs in; each system answers
// in its own file (console_posix.cpp, console_win32.cpp).

#include <string>
#include <vector>

// Whether standard output is a terminal that takes the progress bars'
// escape sequences (on Windows, once it is told to).
bool StdoutIsTerminal();

// The terminal's columns now, 0 when standard output is no terminal.
int TerminalWidth();

// The arguments after the program's name, as UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char* argv[]);

// A standard stream that was closed (`karven-cli ... >&-`) leaves its
// number free, and the next file opened (the log) would get it: what is
// meant for standard output would then land in the log. Each closed number
// is taken by the null device opened the wrong way round, so that writes to
// a closed standard output still fail, as they would have.
void HoldClosedStandardStreams();

// Closes standard output after the last flush; false where the close
// reports a write that failed late (a file on a remote disk). Every result
// written was flushed and checked by the run before.
bool StandardOutputClosed();
