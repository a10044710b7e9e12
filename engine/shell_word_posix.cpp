#include "engine/shell_word.h"

std::optional<std::string> ShellWord(std::string_view text) { return PosixShellWord(text); }
