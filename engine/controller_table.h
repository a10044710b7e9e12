#pragma once
// The controllers the tool programs, one row each, told apart by the
// signature they answer with. A row is fixed at compile time; a new kind of
// part adds its fields with defaults that leave the rows above as they are.

#include <array>
#include <cstdint>
#include <string_view>

struct TCpuType {
  std::string_view Name;
  std::uint32_t Signature = 0;    // byte 0 in bits 23..16, byte 1 in 15..8, byte 2 in 7..0
  int FlashWords = 0;             // program memory size in words
  std::uint8_t PollValue = 0xFF;  // what a flash byte reads while it is being written
  int EepromBytes = 0;
  std::array<std::uint8_t, 2> EepromPoll{0xFF, 0xFF};  // what an EEPROM byte reads while it is erased, then written
  bool ReadsLockBits = false;                          // has Read Lock and Fuse Bits (90S4434/8535)
};

inline constexpr std::array<TCpuType, 4> CpuTypes{{
    {.Name = "90S4414",
     .Signature = 0x1E9201,
     .FlashWords = 2048,
     .PollValue = 0x7F,
     .EepromBytes = 256,
     .EepromPoll = {0x80, 0x7F},
     .ReadsLockBits = false},
    {.Name = "90S4434",
     .Signature = 0x1E9202,
     .FlashWords = 2048,
     .PollValue = 0xFF,
     .EepromBytes = 256,
     .EepromPoll = {0x00, 0xFF},
     .ReadsLockBits = true},
    {.Name = "90S8515",
     .Signature = 0x1E9301,
     .FlashWords = 4096,
     .PollValue = 0x7F,
     .EepromBytes = 512,
     .EepromPoll = {0x80, 0x7F},
     .ReadsLockBits = false},
    {.Name = "90S8535",
     .Signature = 0x1E9303,
     .FlashWords = 4096,
     .PollValue = 0xFF,
     .EepromBytes = 512,
     .EepromPoll = {0x00, 0xFF},
     .ReadsLockBits = true},
}};

// The row holding `signature`; null for a signature of no row.
constexpr const TCpuType* FindCpu(std::uint32_t signature) {
  for (const TCpuType& row : CpuTypes)
    if (row.Signature == signature) return &row;
  return nullptr;
}
