#pragma once
// The tool's own words for an outcome: the error box's fixed messages with
// their numbers, which the command line puts on one line. Nothing decides
// anything from them; a caller that shows an outcome takes the words as a
// value (TOutcomeWords), so a test can put others in their place.

#include "engine/outcome.h"

#include <cstdint>
#include <string>

using TOutcomeWords = std::string (*)(const TOutcome&);

// The text of the error box for an outcome that is not Ok: the update's
// fixed messages with their numbers, then what became of a kept EEPROM.
std::string OutcomeMessage(const TOutcome& outcome);

// What became of a kept EEPROM, in lines separated by "\r"; empty when it
// was not kept. For a copy that is the only one left, its name and the
// command that writes it back.
std::string EepromFateText(const TEepromKept& eeprom);

// How a saved EEPROM is written back into the controller it was read from:
// "To write it back: " and the command, ready to paste into this system's
// shell and reaching the same ports (--sim for the simulated ones), or why
// no such command can be given.
std::string WriteBackLine(const TEepromKept& eeprom);

// Upper-case, with leading zeros to `digits`.
std::string HexText(std::uint32_t value, int digits);
// The update's messages for an enable out of step and an unknown signature.
std::string SyncErrorText(std::uint32_t enableResponse);
std::string UnknownControllerText(std::uint32_t signature);
// A file with more words than the controller's flash.
std::string FileTooLargeText(std::int32_t words, int flashWords);
