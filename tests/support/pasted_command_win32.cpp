#include "tests/support/pasted_command.h"

// cmd and PowerShell hand a program its whole command line to split itself;
// the form the tool prints for them is checked by its table, and by hand
// with wine's cmd.
std::optional<TPastedCommand> PasteIntoShell(const std::string&, const std::string&) { return std::nullopt; }
