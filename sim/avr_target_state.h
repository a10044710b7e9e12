#pragma once
// The simulated controller's state, shared by the pin and AT90S model
// (avr_target.cpp) and the ATmega instructions (avr_mega_memory.cpp). Only
// those two files include it.

#include "sim/avr_target.h"

#include <limits>

namespace avr_sim {
inline constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t Forever = std::numeric_limits<std::int64_t>::max();

// A write time "for ever" must not overflow the busy time.
inline std::int64_t Later(std::int64_t now, std::int64_t micros) {
  return micros > Forever - now ? Forever : now + micros;
}

// The instructions both families answer alike: first-byte patterns with the
// don't-care and high/low bits masked off.
inline constexpr std::uint8_t OpEnableOrErase = 0xAC;
inline constexpr std::uint8_t EnableSecondByte = 0x53;
inline constexpr std::uint8_t EraseSecondByte = 0x80;  // 100x xxxx
inline constexpr std::uint8_t EraseMask = 0xE0;
inline constexpr std::uint8_t OpReadSignature = 0x30;
inline constexpr std::uint8_t OpReadProgram = 0x20;  // 0x28 for the high byte
inline constexpr std::uint8_t HighByteBit = 0x08;
inline constexpr std::uint8_t OpReadEeprom = 0xA0;
inline constexpr std::uint8_t OpWriteEeprom = 0xC0;
}  // namespace avr_sim

// What a write in progress is writing: its polling reads differ.
enum class TAvrBusy { Erase, Flash, Eeprom, LockBits };

struct TAvrTarget::TImpl {
  TImpl(const TClock& clock, TAvrPart part, TAvrLock lock);

  const TClock& Clock;
  const TAvrPartInfo& Info;
  TAvrLock Lock;
  std::uint8_t LockBits;  // in the part's Write Lock Bits form; a 0 bit is programmed
  std::vector<std::uint8_t> Flash;
  std::vector<std::uint8_t> KeepMask;  // 0 bits are stuck low
  std::vector<std::uint8_t> Eeprom;
  std::vector<std::uint8_t> EepromKeepMask;  // 0 bits are stuck low
  std::array<std::uint8_t, 2> Fuses;         // low, high
  std::array<std::uint8_t, 4> Calibration;

  // The ATmega's page buffer: what the next page write programs, and which
  // bytes of it were loaded since the last page write or chip erase.
  std::vector<std::uint8_t> PageBuffer;
  std::vector<bool> PageLoaded;
  bool AnythingLoaded = false;

  // Pins as last driven. Until the board drives them the part runs (RESET high).
  bool Mosi = false;
  bool Sck = false;
  bool Reset = true;
  std::int64_t MosiChangedAt = avr_sim::Never;
  std::int64_t SckChangedAt = avr_sim::Never;
  std::int64_t MinimumEdge = DefaultMinimumEdgeMicros;
  std::int64_t FlashWriteTime;
  std::int64_t EepromWriteTime;
  std::int64_t LockWriteTime;
  std::function<bool(std::uint8_t)> RefusedWhileBusy;  // empty: every write
  TAvrMemoryChanged MemoryChanged;                     // empty: nobody is told

  // Serial programming state, valid while InProgramming.
  bool InProgramming = false;
  std::int64_t ResetLowAt = 0;
  mutable bool Settled = false;  // RESET low for the settle time: MISO is driven
  bool Enabled = false;          // a Programming Enable was taken after settling
  std::uint8_t Shift = 0;
  bool MisoLatch = false;
  int BitInByte = 0;
  int ByteInInstruction = 0;
  std::array<std::uint8_t, 4> Bytes{};

  std::int64_t BusyUntil = avr_sim::Never;  // erase or write in progress: later writes and erases are lost
  TAvrBusy Busy = TAvrBusy::Flash;          // what the busy time is for; an erase loses every instruction
  std::size_t WritingFirst = 0;             // the flash or EEPROM bytes being written: [first, last)
  std::size_t WritingLast = 0;
  std::int64_t AutoEraseUntil = avr_sim::Never;  // an EEPROM write erases its byte first

  int Erases = 0;
  int PageWrites = 0;  // page writes taken
  int Instructions = 0;
  int Refused = 0;
  int FuseWriteCount = 0;
  std::array<int, AvrMisuseKinds> MisuseCount{};

  // The clock can be slow to read and time never goes back, so a busy time
  // that already lies before the last reading needs no new one.
  std::int64_t LastNow = avr_sim::Never;
  std::int64_t Now() { return LastNow = Clock.NowMicros(); }
  bool BusyNow() { return BusyUntil > LastNow && BusyUntil > Now(); }
  bool EraseBusyNow() { return Busy == TAvrBusy::Erase && BusyNow(); }
  bool WritingNow(TAvrBusy memory, std::size_t cell) {
    return Busy == memory && cell >= WritingFirst && cell < WritingLast && BusyNow();
  }
  // The ATmega instruction set: page-wise flash, its own lock, fuse and
  // calibration instructions.
  bool Mega() const { return Info.PageWords > 0; }
  // Lock bits 1 and 2 in the part's Write Lock Bits form (the AT90S's second
  // byte 111x x21x, the ATmega's fourth 11ii iiii with LB2 in bit 1).
  std::uint8_t LockBit1() const { return Info.MegaLockAndFuses ? 0x01 : 0x02; }
  std::uint8_t LockBit2() const { return Info.MegaLockAndFuses ? 0x02 : 0x04; }
  std::uint8_t LockMask() const { return static_cast<std::uint8_t>(LockBit1() | LockBit2()); }
  // Every lock bit the part has; the ATmega adds four boot lock bits.
  std::uint8_t LockBitsUsed() const { return Info.MegaLockAndFuses ? 0x3F : LockMask(); }
  // No lock bit programmed; the ATmega's unused bits read 1.
  std::uint8_t Unlocked() const { return Info.MegaLockAndFuses ? 0xFF : LockMask(); }
  std::uint8_t InitialLockBits(TAvrLock lock) const;
  bool ReadsLocked() const { return (LockBits & LockMask()) == 0; }
  bool WritesLocked() const { return (LockBits & LockMask()) != LockMask(); }
  void Misuse(TAvrMisuse kind) { ++MisuseCount[static_cast<std::size_t>(kind)]; }
  void StartBusy(TAvrBusy what, std::int64_t now, std::int64_t micros, std::size_t first, std::size_t last);

  void SetPins(bool mosi, bool sck, bool reset);
  bool EdgeTooSoon(bool rising, std::int64_t now) const;
  void EnterOrLeave(bool reset, bool sck);
  void RisingEdge();
  void ByteDone();
  std::size_t CellOf(std::uint8_t op) const;
  std::size_t EepromCell() const;
  std::optional<std::uint8_t> Answer();
  std::uint8_t EepromRead(std::size_t cell);
  std::uint8_t LockAndFuses() const;
  void LoadAnswer();
  void Execute();
  bool TakenWhileBusy(std::uint8_t op) const;
  void Erase(std::int64_t now);
  void WriteCell(std::int64_t now);
  void WriteEeprom(std::int64_t now);
  void WriteLockBits(std::int64_t now);
  void ApplyStuckBits(std::size_t first, std::size_t last);
  void Changed(TAvrMemory memory, std::size_t first, std::size_t last) const {
    if (MemoryChanged) MemoryChanged(memory, first, last);
  }

  // The ATmega instructions (avr_mega_memory.cpp).
  std::optional<std::uint8_t> MegaAnswer();
  void MegaExecute();
  void ClearPageBuffer();
  bool MegaWrite(std::uint8_t op) const;
  bool FuseWrite() const;
  std::optional<std::size_t> MegaFlashWord();
  void LoadPage();
  void WritePage(std::int64_t now);
  void WriteMegaLockBits(std::int64_t now);
  void WriteFuse(std::int64_t now);
};
