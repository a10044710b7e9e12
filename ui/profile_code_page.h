#pragma once
// The part of the settings file's encoding that differs between the
// systems (profile_code_page_win32.cpp, profile_code_page_posix.cpp): which
// 8-bit code page Windows programs wrote, and what a new file gets.

#include "ui/profile_encoding.h"

#include <optional>
#include <string>
#include <string_view>

// Code page bytes as UTF-8 text.
std::string DecodeCodePage(std::string_view bytes);
// UTF-8 text as code page bytes; nothing when the code page cannot hold
// every character of it as it is (no stand-ins).
std::optional<std::string> EncodeCodePage(std::string_view text);
// A new file's line ends: those of the system.
bool NewFileUsesCrLf();

// Reads the code point at `pos` and moves past it; nothing for bytes that are
// not well-formed UTF-8 (overlong forms, surrogates and values beyond U+10FFFF
// included).
std::optional<char32_t> NextCodePoint(std::string_view bytes, std::size_t& pos);
