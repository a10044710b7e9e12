#pragma once
// The controllers the tool programs, one row each, told apart by the
// signature they answer with. A row is fixed at compile time; a new kind of
// part adds its fields with defaults that leave the rows above as they are.
//
// The AT90S4414/4434/8515/8535 write their flash a byte at a time. Their
// successors in the same sockets write it a page at a time and have fuses,
// a calibration byte and lock bits of another form, per their data sheets'
// "Serial Programming Instruction Set" and "Minimum Wait Delay" tables:
//   ATmega8515(L), Atmel 2512G-AVR-03/05, Tables 93 and 94;
//   ATmega16(L), Atmel 2466T-AVR-07/10, Tables 115 and 116;
//   ATmega8535(L), Atmel 2502, and ATmega32(L), Atmel 2503, the same two
//     tables of their "Memory Programming" chapters (the ATmega32A's data
//     sheet, 8155I-08/2016, gives the same times).
// All four give tWD_FLASH 4.5 ms (a page), tWD_EEPROM 9.0 ms, tWD_ERASE
// 9.0 ms and tWD_FUSE 4.5 ms, and read 0xFF from a flash page or an EEPROM
// byte still being written.

#include <array>
#include <cstdint>
#include <string_view>

enum class TCpuFamily {
  AT90S,   // byte-wise flash; lock bits in Write Lock Bits' second byte
  ATmega,  // paged flash; lock bits in the fourth byte, fuses and calibration readable
};

struct TCpuType {
  std::string_view Name;
  std::uint32_t Signature = 0;    // byte 0 in bits 23..16, byte 1 in 15..8, byte 2 in 7..0
  int FlashWords = 0;             // program memory size in words
  std::uint8_t PollValue = 0xFF;  // what a flash byte reads while it is being written
  int EepromBytes = 0;
  std::array<std::uint8_t, 2> EepromPoll{0xFF, 0xFF};  // what an EEPROM byte reads while it is erased, then written
  bool ReadsLockBits = false;                          // has Read Lock Bits (90S4434/8535 and the ATmega parts)
  TCpuFamily Family = TCpuFamily::AT90S;
  int PageWords = 0;      // words per flash page; 0: the flash is written a byte at a time
  int PageWriteMs = 0;    // tWD_FLASH in whole milliseconds, rounded up
  int EraseWaitMs = 100;  // after Chip Erase
  // The fuse that makes an ATmega run as the AT90S part it replaces (high
  // fuse byte; a 0 bit is programmed), with the fuse's and that part's names.
  std::uint8_t CompatibilityFuseMask = 0;
  std::string_view CompatibilityFuse{};
  std::string_view Replaces{};

  bool Paged() const { return PageWords > 0; }
  bool HasFuses() const { return Family == TCpuFamily::ATmega; }
};

namespace CpuRows {
// What the four ATmega rows share.
constexpr TCpuType Mega(std::string_view name, std::uint32_t signature, int flashWords, int pageWords,
                        int eepromBytes) {
  return {.Name = name,
          .Signature = signature,
          .FlashWords = flashWords,
          .PollValue = 0xFF,
          .EepromBytes = eepromBytes,
          .EepromPoll = {0xFF, 0xFF},
          .ReadsLockBits = true,
          .Family = TCpuFamily::ATmega,
          .PageWords = pageWords,
          .PageWriteMs = 5,
          .EraseWaitMs = 9};
}

// The ATmega8515 and ATmega8535 with their AT90S compatibility fuse,
// S8515C and S8535C, bit 7 of the high fuse byte.
constexpr TCpuType Compatible(TCpuType row, std::string_view fuse, std::string_view replaces) {
  row.CompatibilityFuseMask = 0x80;
  row.CompatibilityFuse = fuse;
  row.Replaces = replaces;
  return row;
}
}  // namespace CpuRows

inline constexpr std::array<TCpuType, 8> CpuTypes{{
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
    CpuRows::Compatible(CpuRows::Mega("ATmega8515", 0x1E9306, 4096, 32, 512), "S8515C", "AT90S8515"),
    CpuRows::Compatible(CpuRows::Mega("ATmega8535", 0x1E9308, 4096, 32, 512), "S8535C", "AT90S8535"),
    CpuRows::Mega("ATmega16", 0x1E9403, 8192, 64, 512),
    CpuRows::Mega("ATmega32", 0x1E9502, 16384, 64, 1024),
}};

// The row holding `signature`; null for a signature of no row.
constexpr const TCpuType* FindCpu(std::uint32_t signature) {
  for (const TCpuType& row : CpuTypes)
    if (row.Signature == signature) return &row;
  return nullptr;
}
