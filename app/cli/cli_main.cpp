// karven-cli: the command-line programmer, over the machine's serial ports
// or, with --sim, over the demo's simulated ones.

#include "app/cli/cli_environment.h"
#include "app/cli/cli_run.h"
#include "app/cli/stop_signals.h"
#include "engine/files/utf8_path.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
// After windows.h, which leaves it out under WIN32_LEAN_AND_MEAN.
#include <shellapi.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// Set from the signal handlers; they live as long as the process.
std::atomic<bool> StopRequested{false};
std::atomic<TStopCause> StopCause{TStopCause::Interrupt};

bool StdoutIsTerminal() {
#ifdef _WIN32
  if (!_isatty(_fileno(stdout))) return false;
  // Progress bars redraw with escape sequences, which the console must be
  // told to understand.
  const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  return GetConsoleMode(console, &mode) && SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
  return isatty(fileno(stdout)) != 0;
#endif
}

// The terminal's columns now, 0 when standard output is no terminal.
int TerminalWidth() {
#ifdef _WIN32
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
#else
  winsize size{};
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
#endif
}

// The arguments as UTF-8: on Windows argv is in the ANSI code page, which
// cannot name every file, so the wide command line is converted instead.
std::vector<std::string> Arguments(int argc, char* argv[]) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) args.push_back(Utf8FromPath(std::filesystem::path(wide[i])));
  LocalFree(wide);
  return args;
#else
  return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

// A standard stream that was closed (`karven-cli ... >&-`) leaves its
// number free, and the next file opened (the log) would get it: what is
// meant for standard output would then land in the log. The number is
// taken by /dev/null opened the wrong way round, so that writes to a
// closed standard output still fail, as they would have.
void HoldClosedStandardStreams() {
#ifndef _WIN32
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
      if (held >= 0 && held != fd) {
        dup2(held, fd);
        close(held);
      }
    }
#endif
}

// The close of standard output, where a file on a remote disk may report
// a write that failed late. (Every result written was flushed and checked
// by the run.)
bool StandardOutputClosed() {
  std::cout.flush();
  std::fflush(stdout);
#ifndef _WIN32
  return close(STDOUT_FILENO) == 0 || errno == EINTR || errno == EBADF;
#else
  return true;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
  HoldClosedStandardStreams();
  InstallStopSignals(StopRequested, StopCause);
  TCliIo io{std::cout, std::cerr, StdoutIsTerminal(), StopRequested, &StopCause, TerminalWidth};
  std::unique_ptr<TCliEnvironment> environment;
  try {
    const TExitCode code = RunCliArguments(Arguments(argc, argv), io, [&](bool simulated) -> TCliEnvironment& {
      environment = simulated ? MakeSimulatedEnvironment() : MakeMachineEnvironment();
      return *environment;
    });
    if (!StandardOutputClosed() && code == TExitCode::Ok) {
      std::cerr << "karven-cli: cannot write to standard output: the output is lost\n";
      return static_cast<int>(TExitCode::File);
    }
    return static_cast<int>(code);
  } catch (const std::exception& error) {
    std::cerr << "karven-cli: " << error.what() << '\n';
    return static_cast<int>(TExitCode::Internal);
  }
}
