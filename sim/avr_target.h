#pragma once
// A simulated AT90S controller on its serial programming pins. It follows the
// controller's data sheet, not the engine:
//  - Programming mode starts when RESET goes low while SCK is low; the shift
//    register and the byte framing start afresh then. Until RESET has been
//    low for 20 ms the part does not drive MISO and ignores every instruction.
//  - MOSI is taken on the rising SCK edge, most significant bit first; MISO
//    changes on the falling edge and shows bit 7 of the shift register, so
//    each received byte is shifted out during the next one. Answers (the
//    signature byte, a program-memory byte) are loaded after byte 3 and come
//    out during byte 4.
//  - Instructions other than Programming Enable count only after a
//    Programming Enable was received 20 ms or more after RESET went low.
//  - SCK high and low times and the MOSI set-up before a rising edge shorter
//    than a minimum (1 us unless set) are refused: such an edge is not taken
//    (no bit shifted in, or MISO not moved) and is counted.
//  - Lock bits (Write Lock Bits, 0xAC 111x x21x: a 0 programs the bit; they
//    can only be programmed, never cleared, by that instruction). One bit
//    programmed (mode 2): flash and EEPROM writes are refused. Both (mode 3,
//    "locked"): besides, Read Signature, program and EEPROM reads answer the
//    echo (so signature 00 01 02). The lock-bit write keeps the part busy
//    for the write time like a byte write. Chip Erase sets all flash and
//    EEPROM to 0xFF, clears the lock bits and keeps the part busy for 20 ms,
//    during which instructions are lost. A part locked for ever takes the
//    erase (busy time and all) but keeps its lock, its flash and its EEPROM.
//  - Read Lock and Fuse Bits (0x58) exists on the 90S4434/8535 only and
//    answers in every lock mode: bit 7 lock bit 1, bit 6 lock bit 2, bit 5
//    SPIEN (programmed), bit 0 FSTRT (unprogrammed), 0 = programmed; the
//    other parts take 0x58 without effect (echo).
//  - EEPROM: Read EEPROM 0xA0 and Write EEPROM 0xC0, address a:b with
//    address bits above the EEPROM size ignored. A write replaces the byte
//    (auto-erase, then write) and keeps the part busy for the write time; a
//    read of the busy byte answers the part's first polling value during the
//    auto-erase (the first half of the write time) and its second after.
//  - A program byte write ANDs into the cell and keeps the part busy for 4 ms
//    (or the write time set);
//    a read of the busy cell answers the polling value, and a further write
//    or erase in that time is lost (unless a test has the part take it).
//    Reads of other cells are answered.
//  - A locked part also refuses program writes.
//  - Address bits above the flash size are ignored (addresses wrap).
//  - While RESET is high the part does not drive MISO.

#include "timing/timing.h"

#include <array>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TAvrPart { AT90S4414, AT90S4434, AT90S8515, AT90S8535, AT90S2313 };

struct TAvrPartInfo {
  std::string Name;  // "90S8515"
  std::array<std::uint8_t, 3> Signature;
  int FlashWords;
  std::uint8_t PollValue;  // read of a cell that is still being written
  int EepromBytes;
  std::array<std::uint8_t, 2> EepromPoll;  // read of the EEPROM byte being written: auto-erase, then write
  bool ReadsLockBits;                      // has Read Lock and Fuse Bits
};

const TAvrPartInfo& AvrPartInfo(TAvrPart part);

enum class TAvrLock {
  None,
  UntilErase,        // both lock bits programmed (signature 00 01 02) until the first chip erase
  WritesUntilErase,  // lock bit 1 programmed (mode 2: no writes, reads answered) until the first chip erase
  Forever,           // chip erase has no effect on the lock, the flash or the EEPROM
};

class TAvrTarget {
public:
  static constexpr std::int64_t ResetSettleMicros = 20'000;
  static constexpr std::int64_t EraseBusyMicros = 20'000;
  static constexpr std::int64_t WriteBusyMicros = 4'000;
  static constexpr std::int64_t DefaultMinimumEdgeMicros = 1;

  TAvrTarget(const TClock& clock, TAvrPart part, TAvrLock lock = TAvrLock::None);

  // Pin levels as the board drives them (true = high). Edges are taken at the
  // clock's present time.
  void SetPins(bool mosi, bool sck, bool reset);
  // nullopt when the part does not drive MISO.
  std::optional<bool> Miso() const;

  // A bit of the flash that reads 0 whatever is written or erased.
  void SetStuckLow(std::uint32_t byteIndex, std::uint8_t bitMask);
  void SetFlash(const std::vector<std::uint8_t>& bytes);
  // A worn EEPROM byte: the bits of the mask read 0 whatever is written.
  void SetEepromStuckLow(std::uint32_t address, std::uint8_t bitMask);
  // Loads the EEPROM from its start; the rest reads 0xFF.
  void SetEeprom(const std::vector<std::uint8_t>& bytes);
  // How long a flash, EEPROM or lock-bit write keeps the part busy (the data
  // sheets give one programming time for all of them): longer at a low supply
  // voltage, or for ever for a part that never finishes.
  void SetWriteTime(std::int64_t micros);
  // Which byte writes (by the value written) the part refuses while it is
  // still busy with the last write; a write it takes starts anew. Every
  // one unless set.
  void SetRefusedWhileBusy(std::function<bool(std::uint8_t value)> refused);
  // The shortest SCK high time, SCK low time and MOSI set-up before a rising
  // edge that the part takes.
  void SetMinimumEdgeTime(std::int64_t micros);

  const TAvrPartInfo& Info() const;
  const std::vector<std::uint8_t>& Flash() const;   // FlashWords * 2 bytes, low byte first
  const std::vector<std::uint8_t>& Eeprom() const;  // EepromBytes
  bool Locked() const;                              // both lock bits programmed: reads are blocked
  int LockMode() const;                             // 1 none, 2 writes refused, 3 writes and reads refused
  // The lock bits as the Write Lock Bits byte gives them (bit 1 lock bit 1,
  // bit 2 lock bit 2, a 0 programmed), to be kept and put back as they were.
  std::uint8_t LockBits() const;
  void SetLockBits(std::uint8_t bits);
  int EraseCount() const;
  int InstructionCount() const;  // instructions that took effect (echoed reads of a locked part do not)
  int RefusedEdges() const;      // SCK edges refused for a too short high, low or set-up time

private:
  struct TImpl;
  std::shared_ptr<TImpl> Impl_;
};
