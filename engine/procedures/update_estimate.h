#pragma once
// What the update's erase and flash write will take over the port at hand,
// told before the erase: over a USB adapter an update can take many
// minutes, and the user should know that before the controller is blank.
// Built on the costs the link measured during the first sync.

#include <cstdint>
#include <string>
#include <vector>

struct TExpectedTime;

class TBupdate;
class TLink;

// From the erase to the end of the flash's write; 0 when the link cannot
// tell or the part writes its flash a page at a time.
std::int64_t ExpectedFlashMicros(const TBupdate& engine, const TLink& link);
// "about 20 minutes", "about 40 seconds".
std::string AboutWords(std::int64_t micros);
// An update longer than this is worth the advice on a faster link.
inline constexpr std::int64_t LongUpdateMicros = 60'000'000;

// To the observer, when there is an estimate, with the advice when the
// update is long.
void TellExpectedTime(TBupdate& engine, const TLink& link, const std::string& fasterLinkAdvice);
// What a front end shows of it: "Expected time: about 20 minutes over this
// port", and the advice on a line of its own.
std::vector<std::string> ExpectedTimeLines(const TExpectedTime& expected);
