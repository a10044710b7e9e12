#pragma once
// SHA-256 (FIPS 180-4) of a byte string, for naming in the log exactly which
// file went into a board. Small enough to keep here rather than take a
// cryptography library into the Windows build for one hash.

#include <string>
#include <string_view>

// 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
