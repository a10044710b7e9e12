#pragma once
// What program_input.cpp asks of each system (program_input_posix.cpp,
// program_input_win32.cpp), and the refusals both word alike.

#include "app/cli/program_input.h"

TProgramInput ReadStandardInput(const std::atomic<bool>& stop, const TInputKind& kind);
TProgramInput ReadNamedInput(const std::string& utf8Name, const TInputKind& kind);

namespace InputWords {
TProgramInput Refused(std::string why);
std::string NotAFile(const std::string& name, const char* kind);
std::string ChangedWhileRead(const std::string& name);
// The bytes as read, or refused when more than the kind allows.
TProgramInput Checked(const std::string& name, std::string bytes, const TInputKind& kind);
}  // namespace InputWords
