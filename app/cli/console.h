#pragma once
// What the command line asks of the console it runs in; each system answers
// in its own folder (linux/console.cpp, windows/console.cpp).

#include <string>
#include <vector>

// Whether standard output is a terminal that takes the progress bars'
// escape sequences (on Windows, once it is told to).
bool StdoutIsTerminal();

// The terminal's columns now, 0 when standard output is no terminal.
int TerminalWidth();

// The arguments after the program's name, as UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char* argv[]);
