#pragma once
// Where the command line turns what a board's command came to into words
// and an exit code. Every decision is made from the outcome's kind; the
// words only tell the user.

#include "app/cli/exit_codes.h"
#include "engine/outcome_words.h"

#include <string>

class EComPort;

// The exit code of each kind of outcome.
TExitCode ExitCodeOf(TOutcomeKind kind);
// The board's one-line message for an outcome that is not Ok, in `words`.
std::string OutcomeLine(const TOutcome& outcome, TOutcomeWords words = &OutcomeMessage);
// A failure of the port component as an outcome, with the system's number.
TOutcome PortErrorOutcome(const EComPort& error);
// A message on one line: its carriage returns become spaces.
std::string OneLine(const std::string& message);
