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
//
// The ATmega successors (ATmega8515, 8535, 16, 32) share the pins, the
// Programming Enable, the 20 ms settle and the signature read, and follow
// their own data sheets (ATmega8515(L) 2512G-AVR-03/05 "Serial Programming",
// Tables 89, 93, 94; ATmega16(L) 2466T-AVR-07/10 Tables 115, 116; the
// ATmega8535 (2502) and ATmega32 (2503) sheets have the same tables) for the
// rest; avr_mega_memory.cpp holds that part of the model:
//  - Read Signature is answered in every lock mode.
//  - Flash is written a page at a time: Load Program Memory Page (0x40 low,
//    0x48 high, word address in bytes 2-3, of which the part decodes the
//    bits within a page) fills the page buffer, Write Program Memory Page
//    (0x4C, a word address in the page) programs it (only clearing bits, as
//    above) and empties the buffer. The AT90S byte write is the same
//    instruction as a load, and is taken as one. The page keeps the part
//    busy for tWD_FLASH (4.5 ms, or the write time set): reads within it
//    answer 0xFF ("Data Polling Flash"), reads elsewhere are answered.
//  - A busy part takes nothing but reads.
//  - The misuses that the tool must never commit are refused and counted
//    (Misuses): a page write with nothing loaded since the last page write
//    or chip erase, a write instruction while busy, a high byte loaded
//    before the low byte of its word, and a flash address beyond the flash.
//    A real part ignores the address bits above its flash and would wrap;
//    the model is stricter on purpose, so that an image made for a larger
//    part shows instead of overwriting the start of the flash.
//  - EEPROM: the AT90S instructions, address bits up to the size; a write
//    keeps the part busy for tWD_EEPROM (9 ms) and its byte reads 0xFF all
//    that time ("Data Polling EEPROM").
//  - Chip Erase keeps the part busy for tWD_ERASE (9 ms) and leaves the
//    EEPROM as it is while the EESAVE fuse (high fuse bit 3) is programmed.
//  - Lock bits in the ATmega form: Write Lock Bits 0xAC 0xE0 xx 11ii iiii
//    (bit 0 LB1, bit 1 LB2, bits 2-5 the boot lock bits; 0 programs, never
//    cleared but by a chip erase), Read Lock Bits 0x58 0x00 answering the
//    same byte in every mode, the unused bits 7-6 as 1. LB1 programmed:
//    flash, EEPROM and fuse writes refused; LB1 and LB2: besides, flash and
//    EEPROM reads answer the echo. A lock or fuse write keeps the part busy
//    for tWD_FUSE (4.5 ms).
//  - Fuses: Read Fuse Bits 0x50 0x00 (low), Read Fuse High Bits 0x58 0x08,
//    Write Fuse Bits 0xAC 0xA0 and Write Fuse High Bits 0xAC 0xA8 (written
//    as given, but SPIEN, high bit 5, which serial programming cannot
//    reach). Every fuse write that arrives is counted (FuseWrites): the tool
//    never writes a fuse.
//  - Read Calibration Byte 0x38 xx 0x0b answers the oscillator calibration
//    byte b (1, 2, 4, 8 MHz).
//  - Poll RDY/BSY (0xF0, the ATmega16's Table 116) answers 0x01 while a
//    write or erase is in progress, 0x00 when the part is ready; the parts
//    whose tables lack it echo.

#include "timing/timing.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TAvrPart {
  AT90S4414,
  AT90S4434,
  AT90S8515,
  AT90S8535,
  AT90S2313,
  ATmega8515,
  ATmega8535,
  ATmega16,
  ATmega32,
};

// The AT90S data sheets give one programming time for flash, EEPROM and lock
// bits, and a fixed chip erase time.
inline constexpr std::int64_t At90sWriteMicros = 4'000;
inline constexpr std::int64_t At90sEraseMicros = 20'000;

struct TAvrPartInfo {
  std::string Name;  // "90S8515"
  std::array<std::uint8_t, 3> Signature;
  int FlashWords;
  std::uint8_t PollValue;  // read of a cell that is still being written
  int EepromBytes;
  std::array<std::uint8_t, 2> EepromPoll;             // read of the EEPROM byte being written: auto-erase, then write
  bool ReadsLockBits;                                 // has Read Lock and Fuse Bits (0x58) of the AT90S form
  int PageWords = 0;                                  // flash written a page at a time; 0 for the AT90S byte writes
  bool MegaLockAndFuses = false;                      // lock bits, fuses and calibration in the ATmega instruction form
  bool PollsReadyBusy = false;                        // has Poll RDY/BSY (0xF0)
  std::int64_t FlashWriteMicros = At90sWriteMicros;   // a byte or a page
  std::int64_t EepromWriteMicros = At90sWriteMicros;  // one byte
  std::int64_t EraseMicros = At90sEraseMicros;        // chip erase
  std::int64_t FuseWriteMicros = At90sWriteMicros;    // lock bits, and the ATmega's fuses
  std::array<std::uint8_t, 2> Fuses{0xFF, 0xFF};      // factory low and high fuse bytes
  std::array<std::uint8_t, 4> Calibration{0xFF, 0xFF, 0xFF, 0xFF};  // oscillator at 1, 2, 4, 8 MHz
};

const TAvrPartInfo& AvrPartInfo(TAvrPart part);

enum class TAvrLock {
  None,
  UntilErase,        // both lock bits programmed (signature 00 01 02) until the first chip erase
  WritesUntilErase,  // lock bit 1 programmed (mode 2: no writes, reads answered) until the first chip erase
  Forever,           // chip erase has no effect on the lock, the flash or the EEPROM
};

// What the ATmega model refuses because the tool must never do it.
enum class TAvrMisuse {
  EmptyPageWrite,  // a page write with nothing loaded since the last page write or chip erase
  WhileBusy,       // a load, page write or other write instruction before the last one finished
  HighBeforeLow,   // a high byte loaded before the low byte of its word
  BeyondFlash,     // a load, page write or read past the end of the flash
};
inline constexpr std::size_t AvrMisuseKinds = 4;

// The part's memories that programming changes and that outlast its power.
enum class TAvrMemory { Flash, Eeprom, LockBits };
// Told of every instruction that changed a memory, with the bytes changed:
// [first, last) of Flash() or Eeprom(), 0 to 1 for the lock bits. Runs on
// the thread that drives the pins, once the change is made.
using TAvrMemoryChanged = std::function<void(TAvrMemory memory, std::size_t first, std::size_t last)>;

class TAvrTarget {
public:
  static constexpr std::int64_t ResetSettleMicros = 20'000;
  static constexpr std::int64_t EraseBusyMicros = At90sEraseMicros;
  static constexpr std::int64_t WriteBusyMicros = At90sWriteMicros;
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
  // How long a flash write keeps the part busy: longer at a low supply
  // voltage, or for ever for a part that never finishes. The AT90S data
  // sheets give one programming time for flash, EEPROM and lock bits, so
  // there it sets all three; an ATmega has its own EEPROM time (below) and
  // keeps tWD_FUSE for lock bits and fuses.
  void SetWriteTime(std::int64_t micros);
  // How long an ATmega EEPROM write keeps the part busy (tWD_EEPROM unless set).
  void SetEepromWriteTime(std::int64_t micros);
  // Which byte writes (by the value written) an AT90S refuses while it is
  // still busy with the last write; a write it takes starts anew. Every
  // one unless set. An ATmega refuses every write while busy.
  void SetRefusedWhileBusy(std::function<bool(std::uint8_t value)> refused);
  // The shortest SCK high time, SCK low time and MOSI set-up before a rising
  // edge that the part takes.
  void SetMinimumEdgeTime(std::int64_t micros);
  // Empty for none (the default). The Set... calls above and below are no
  // instructions and tell nothing.
  void OnMemoryChanged(TAvrMemoryChanged changed);

  const TAvrPartInfo& Info() const;
  const std::vector<std::uint8_t>& Flash() const;   // FlashWords * 2 bytes, low byte first
  const std::vector<std::uint8_t>& Eeprom() const;  // EepromBytes
  bool Locked() const;                              // both lock bits programmed: reads are blocked
  int LockMode() const;                             // 1 none, 2 writes refused, 3 writes and reads refused
  // The lock bits in the part's own Write Lock Bits form, to be kept and put
  // back as they were, a 0 programmed: on an AT90S the second byte (bit 1
  // lock bit 1, bit 2 lock bit 2), on an ATmega the fourth (bit 0 LB1, bit 1
  // LB2, bits 2-5 the boot lock bits, bits 6-7 reading 1).
  std::uint8_t LockBits() const;
  void SetLockBits(std::uint8_t bits);
  // The ATmega's fuse bytes, {low, high}; the factory values until set.
  std::array<std::uint8_t, 2> Fuses() const;
  void SetFuses(std::uint8_t low, std::uint8_t high);
  void SetCalibration(std::array<std::uint8_t, 4> bytes);
  int EraseCount() const;
  int PageWriteCount() const;    // ATmega page writes taken
  int InstructionCount() const;  // instructions that took effect (echoed reads of a locked part do not)
  int RefusedEdges() const;      // SCK edges refused for a too short high, low or set-up time
  int FuseWrites() const;        // Write Fuse instructions received after Programming Enable, taken or not
  int Misuses() const;           // every misuse refused so far
  int Misuses(TAvrMisuse kind) const;

private:
  struct TImpl;
  std::shared_ptr<TImpl> Impl_;
};
