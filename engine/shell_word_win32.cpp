#include "engine/shell_word.h"

// A command prompt is what the README sends the technician to, and
// PowerShell is what Windows 11 opens in its place: the one form must do
// for both.
std::optional<std::string> ShellWord(std::string_view text) { return CmdAndPowerShellWord(text); }
