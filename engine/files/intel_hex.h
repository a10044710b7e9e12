#pragma once
// Intel HEX text into a 64 KiB image. Record types 00 (data), 01 (end),
// 02 (extended segment address) and 04 (extended linear address); 03 and 05
// (start addresses) mean nothing to a controller programmed from word 0 and
// are accepted and ignored. Every line's length and checksum are checked.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The mark that editors on Windows like to put before a text file; a HEX
// file that starts with it is read as if it did not.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
std::string_view WithoutByteOrderMark(std::string_view bytes);

struct THexParseResult {
  bool Ok = false;
  int Line = 0;                   // the line a refusal is about (1 = first)
  std::string What;               // why it was refused, for the user
  std::int32_t HighestByte = -1;  // highest image index given, -1 for none
};

// Stores every data byte at its address in `image`, which must hold 65,536
// bytes; bytes the text does not give are left as they are. Refuses (with
// the line) a malformed line, a bad checksum, an unknown record type, data
// at 64 KiB or above, a byte given twice with different values, a text that
// ends without an end record, and a text with no data at all. Lines after
// the end record are not read; empty lines are skipped, and blanks around
// a record are not part of it.
THexParseResult ParseIntelHex(std::string_view text, std::span<std::uint8_t> image);
