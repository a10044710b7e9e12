#pragma once
// The tool's own words for an outcome: the error box's fixed messages with
// their numbers, which the command line puts on one line. Nothing decides
// anything from them; a caller that shows an outcome takes the words as a
// value (TOutcomeWords), so a test can put others in their place.

#include "engine/outcome.h"

#include <cstdint>
#include <string>

using TOutcomeWords = std::string (*)(const TOutcome&);

// The text of the error box for an outcome that is not Ok.
std::string OutcomeMessage(const TOutcome& outcome);

// Upper-case, with leading zeros to `digits`.
std::string HexText(std::uint32_t value, int digits);
// The update's messages for an enable out of step and an unknown signature.
std::string SyncErrorText(std::uint32_t enableResponse);
std::string UnknownControllerText(std::uint32_t signature);
// A file with more words than the controller's flash.
std::string FileTooLargeText(std::int32_t words, int flashWords);
