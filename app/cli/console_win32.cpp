#include "app/cli/console.h"

#include <iostream>

#include "engine/files/utf8_path.h"

#include <io.h>
#include <windows.h>
#include <cstdio>
#include <filesystem>
// After windows.h, which leaves it out under WIN32_LEAN_AND_MEAN.
#include <shellapi.h>

bool StdoutIsTerminal() {
  if (!_isatty(_fileno(stdout))) return false;
  // Progress bars redraw with escape sequences, which the console must be
  // told to understand.
  const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return GetConsoleMode(console, &mode) && SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

int TerminalWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

// argv is in the ANSI code page, which cannot name every file, so the wide
// command line is converted instead.
std::vector<std::string> CommandLineArguments(int, char*[]) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) args.push_back(Utf8FromPath(std::filesystem::path(wide[i])));
  LocalFree(wide);
  return args;
}

// A closed standard handle is never handed to the next file opened, so
// there is nothing to hold.
void HoldClosedStandardStreams() {}

bool StandardOutputClosed() {
  std::cout.flush();
  return std::fflush(stdout) == 0;
}
