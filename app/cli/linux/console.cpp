#include "app/cli/console.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdio>

bool StdoutIsTerminal() { return isatty(fileno(stdout)) != 0; }

int TerminalWidth() {
  winsize size{};
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// The arguments arrive as the bytes typed, which on Linux is UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char* argv[]) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
