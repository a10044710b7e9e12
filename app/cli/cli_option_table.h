#pragma once
// The command line's one table: its commands, its options with the commands
// they go with and their help, and its exit codes. The parser, the
// combination check, --help and the manual page karven-cli(1) are all made
// from it, so that none of them can name an option the others do not know.

#include "app/cli/cli_options.h"
#include "app/cli/exit_codes.h"

#include <span>
#include <string>

// Commands as bits, for the commands an option goes with.
using TCommandSet = unsigned;
constexpr TCommandSet CommandBit(TCliCommand command) { return 1u << static_cast<unsigned>(command); }
constexpr TCommandSet AnyCommand = ~0u;

struct TCliCommandRow {
  const char* Name;
  TCliCommand Command;
  bool TakesFile;
  const char* Does;  // one sentence, for the manual's COMMANDS
};

// One line of the synopsis: a command with its arguments and what it does.
struct TCliUsage {
  const char* Arguments;  // after "karven-cli"
  const char* Does;
};

struct TCliOptionRow {
  const char* Name;   // "--port"
  const char* Alias;  // "-h", or null
  const char* Value;  // the value's name ("PORT"), null for a switch
  TCommandSet Commands;
  // The refusal when given with another command: %o stands for the option,
  // %c for the command. Null when it goes with every command.
  const char* Misplaced;
  const char* Help;                               // plain sentences, wrapped where they are shown
  bool TCliOptions::*Flag;                        // a switch sets this
  void (*Take)(TCliOptions&, std::string value);  // an option with a value hands it here
};

struct TCliExitRow {
  TExitCode Code;
  const char* Means;
};

std::span<const TCliCommandRow> CliCommands();
std::span<const TCliUsage> CliUsages();
std::span<const TCliOptionRow> CliOptionTable();
std::span<const TCliExitRow> CliExitCodes();
