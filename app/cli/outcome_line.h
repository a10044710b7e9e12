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
// The board's one-line message, in `words`: for an outcome that is not Ok
// why, then what became of a kept EEPROM; for one that is Ok what became of
// a kept EEPROM, or nothing.
std::string OutcomeLine(const TOutcome& outcome, TOutcomeWords words = &OutcomeMessage);
// What became of a kept EEPROM on one line, its parts separated by "; ";
// empty when it was not kept.
std::string EepromLine(const TEepromKept& eeprom);
// A failure of the port component as an outcome, with the system's number.
TOutcome PortErrorOutcome(const EComPort& error);
// A message on one line: the carriage returns that part the box's lines
// become spaces. A line feed can only come from a name the message quotes
// (a file may be named so) and stays, for the JSON result to give as it is.
std::string OneLine(const std::string& message);
// The same for a terminal or the log, where a line feed would end the line:
// it becomes a space as well.
std::string FlatLine(const std::string& message);
