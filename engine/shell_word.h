#pragma once
// A name written into a command line that the user pastes into a shell: it
// must reach the program as the one argument it is, whatever it holds. Each
// system has its own shells, so each has its own form; both are here so that
// every build can test both.

#include <optional>
#include <string>
#include <string_view>

// For sh, bash and zsh: as it is when it holds nothing a shell acts on,
// otherwise in single quotes, inside which only the quote itself needs
// ending, escaping and opening again ('\'').
std::string PosixShellWord(std::string_view text);

// For cmd and PowerShell alike: as it is when plain, otherwise in double
// quotes, which both take as one word without acting on what is inside,
// except for cmd's %VAR%, PowerShell's $ and ` (and, for the program's own
// parser, a backslash before the closing quote). No one form survives both
// shells with those, and Windows forbids " in a file name: a name holding
// any of them (or PowerShell's typographic double quotes, a control
// character, or a backslash at its end) has no form, and the caller says so instead of printing a command that would
// name another file.
std::optional<std::string> CmdAndPowerShellWord(std::string_view text);

// The form of the system this build runs on.
std::optional<std::string> ShellWord(std::string_view text);
