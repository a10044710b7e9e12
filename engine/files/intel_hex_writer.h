#pragma once
// Program memory as Intel HEX text, for reading a controller out to a file.

#include <cstdint>
#include <span>
#include <string>

// Data records of 16 bytes each for every byte of `bytes` from address 0,
// then the end record; lines end in CR LF, as most programming tools write
// them. `bytes` must fit in 64 KiB, so no extended address record is needed.
std::string WriteIntelHex(std::span<const std::uint8_t> bytes);
