#pragma once

#include "ui/profile_encoding.h"

#include <optional>
#include <string>
#include <string_view>

// How a Windows program reads a value of an INI file, for the values the
// settings file holds.

// Decimal with an optional sign, or "0x"/"0X" and up to 32 bits of hex; one
// pair of surrounding quotes is dropped. Anything else has no value.
std::optional<int> ParseProfileInteger(std::string_view raw);

// A text value as the tool holds it (UTF-8), with the encoding its bytes
// were read in, so that a changed text goes back in that encoding.
struct TProfileText {
  std::string Text;
  TProfileEncoding Encoding = TProfileEncoding::Utf8;
};

// The text without one pair of surrounding quotes, cut after 2,047 bytes (a
// profile string goes into a 2,048-byte buffer, terminator included).
TProfileText ProfileText(std::string_view raw);

constexpr std::size_t kMaxProfileTextLength = 2047;
