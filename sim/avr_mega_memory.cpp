// The ATmega successors' serial programming instructions: page-wise flash,
// EEPROM, lock bits, fuses and calibration bytes, after ATmega8515(L)
// 2512G-AVR-03/05 "Serial Programming Instruction Set" (Table 94) and
// ATmega16(L) 2466T-AVR-07/10 (Table 116). The pins, the enable and the
// byte framing are the AT90S model's (avr_target.cpp).

#include "sim/avr_target_state.h"

#include <algorithm>

using namespace avr_sim;

namespace {
constexpr std::uint8_t OpReadCalibration = 0x38;
constexpr std::uint8_t OpLoadPage = 0x40;  // 0x48 for the high byte
constexpr std::uint8_t OpWritePage = 0x4C;
constexpr std::uint8_t OpReadFuses = 0x50;           // 0x50 0x00: low fuse byte
constexpr std::uint8_t OpReadLockOrHighFuse = 0x58;  // 0x58 0x00: lock bits, 0x58 0x08: high fuse byte
constexpr std::uint8_t HighFuseSecondByte = 0x08;
constexpr std::uint8_t WriteLockSecondByte = 0xE0;  // 111x xxxx
constexpr std::uint8_t WriteLowFuseSecondByte = 0xA0;
constexpr std::uint8_t WriteHighFuseSecondByte = 0xA8;
constexpr std::uint8_t OpPollReadyBusy = 0xF0;
// SPIEN, high fuse bit 5, "is not accessible in Serial Programming mode".
constexpr std::uint8_t SpienBit = 0x20;
}  // namespace

// nullopt: not a read this part answers now, so the echo stays.
std::optional<std::uint8_t> TAvrTarget::TImpl::MegaAnswer() {
  const std::uint8_t op = Bytes[0];
  // The one read that an erase in progress answers: that is what it is for.
  if (op == OpPollReadyBusy && Info.PollsReadyBusy) return static_cast<std::uint8_t>(BusyNow() ? 0x01 : 0x00);
  const bool readsProgram = (op & ~HighByteBit) == OpReadProgram;
  const bool readsEeprom = op == OpReadEeprom;
  const bool readsLock = op == OpReadLockOrHighFuse && Bytes[1] == 0x00;
  const bool readsHighFuse = op == OpReadLockOrHighFuse && Bytes[1] == HighFuseSecondByte;
  const bool readsLowFuse = op == OpReadFuses && Bytes[1] == 0x00;
  if (!readsProgram && !readsEeprom && !readsLock && !readsHighFuse && !readsLowFuse && op != OpReadSignature &&
      op != OpReadCalibration)
    return std::nullopt;
  if (EraseBusyNow()) return std::nullopt;
  // Signature, calibration, lock and fuse bytes are answered in every lock
  // mode; mode 3 only blocks the memories.
  if (op == OpReadSignature) {
    const unsigned index = Bytes[2] & 0x03;
    return index < 3 ? Info.Signature[index] : std::uint8_t{0xFF};
  }
  if (op == OpReadCalibration) return Calibration[Bytes[2] & 0x03];
  if (readsLock) return LockBits;
  if (readsLowFuse) return Fuses[0];
  if (readsHighFuse) return Fuses[1];
  if (readsEeprom) return ReadsLocked() ? std::nullopt : std::optional<std::uint8_t>(EepromRead(EepromCell()));
  const std::optional<std::size_t> word = MegaFlashWord();
  if (!word || ReadsLocked()) return std::nullopt;
  const std::size_t cell = *word * 2 + ((op & HighByteBit) ? 1 : 0);
  // "Data Polling Flash": the page being written reads 0xFF.
  return WritingNow(TAvrBusy::Flash, cell) ? Info.PollValue : Flash[cell];
}

// Instructions that change something; only these are refused while busy.
bool TAvrTarget::TImpl::MegaWrite(std::uint8_t op) const {
  if (op == OpEnableOrErase) return Bytes[1] != EnableSecondByte;
  return (op & ~HighByteBit) == OpLoadPage || op == OpWritePage || op == OpWriteEeprom;
}

bool TAvrTarget::TImpl::FuseWrite() const {
  return Bytes[0] == OpEnableOrErase && (Bytes[1] == WriteLowFuseSecondByte || Bytes[1] == WriteHighFuseSecondByte);
}

// Taken after the fourth byte; reads were answered after the third.
void TAvrTarget::TImpl::MegaExecute() {
  const std::uint8_t op = Bytes[0];
  if (!MegaWrite(op)) return;
  // The data sheet warns that an access before the write completes "can
  // result in incorrect programming": the tool must wait or poll.
  if (BusyNow()) return Misuse(TAvrMisuse::WhileBusy);
  const std::int64_t now = Now();
  if (op == OpEnableOrErase) {
    if ((Bytes[1] & EraseMask) == EraseSecondByte) {
      Erase(now);
    } else if ((Bytes[1] & WriteLockSecondByte) == WriteLockSecondByte) {
      WriteMegaLockBits(now);
    } else if (FuseWrite()) {
      WriteFuse(now);
    }
  } else if (op == OpWritePage) {
    WritePage(now);
  } else if (op == OpWriteEeprom) {
    if (!WritesLocked()) WriteEeprom(now);
  } else {
    LoadPage();
  }
}

void TAvrTarget::TImpl::ClearPageBuffer() {
  std::fill(PageBuffer.begin(), PageBuffer.end(), 0xFF);
  std::fill(PageLoaded.begin(), PageLoaded.end(), false);
  AnythingLoaded = false;
}

// The word address of bytes 2-3. The part decodes only the bits within its
// flash; the model refuses the rest (see the header).
std::optional<std::size_t> TAvrTarget::TImpl::MegaFlashWord() {
  const std::size_t word = (std::size_t{Bytes[1]} << 8) | Bytes[2];
  if (word < static_cast<std::size_t>(Info.FlashWords)) return word;
  Misuse(TAvrMisuse::BeyondFlash);
  return std::nullopt;
}

// "Data low byte must be loaded before Data high byte is applied within the
// same address" (Table 94).
void TAvrTarget::TImpl::LoadPage() {
  const std::optional<std::size_t> word = MegaFlashWord();
  if (!word) return;
  const std::size_t low = (*word & static_cast<std::size_t>(Info.PageWords - 1)) * 2;
  const bool high = (Bytes[0] & HighByteBit) != 0;
  if (high && !PageLoaded[low]) return Misuse(TAvrMisuse::HighBeforeLow);
  const std::size_t index = low + (high ? 1 : 0);
  PageBuffer[index] = Bytes[3];
  PageLoaded[index] = true;
  AnythingLoaded = true;
  ++Instructions;
}

// Programming can only clear bits; setting them back needs an erase. The
// buffer is empty again afterwards, whether the write was taken or not.
void TAvrTarget::TImpl::WritePage(std::int64_t now) {
  const std::optional<std::size_t> word = MegaFlashWord();
  if (!word) return;
  if (!AnythingLoaded) return Misuse(TAvrMisuse::EmptyPageWrite);
  if (WritesLocked()) return ClearPageBuffer();
  const std::size_t pageWords = static_cast<std::size_t>(Info.PageWords);
  const std::size_t first = (*word & ~(pageWords - 1)) * 2;
  for (std::size_t i = 0; i < PageBuffer.size(); ++i) Flash[first + i] &= PageBuffer[i];
  ApplyStuckBits(first, first + PageBuffer.size());
  ClearPageBuffer();
  StartBusy(TAvrBusy::Flash, now, FlashWriteTime, first, first + pageWords * 2);
  ++PageWrites;
  ++Instructions;
  Changed(TAvrMemory::Flash, first, first + pageWords * 2);
}

// Lock bits can be programmed here but only cleared by a chip erase.
void TAvrTarget::TImpl::WriteMegaLockBits(std::int64_t now) {
  LockBits &= static_cast<std::uint8_t>(Bytes[3] | ~LockBitsUsed());
  StartBusy(TAvrBusy::LockBits, now, LockWriteTime, 0, 0);
  ++Instructions;
  Changed(TAvrMemory::LockBits, 0, 1);
}

// A fuse byte is written as given ("1" unprograms). The fuses are locked
// once a lock bit is programmed.
void TAvrTarget::TImpl::WriteFuse(std::int64_t now) {
  if (WritesLocked()) return;
  if (Bytes[1] == WriteHighFuseSecondByte) {
    Fuses[1] = static_cast<std::uint8_t>((Bytes[3] & ~SpienBit) | (Fuses[1] & SpienBit));
  } else {
    Fuses[0] = Bytes[3];
  }
  StartBusy(TAvrBusy::LockBits, now, LockWriteTime, 0, 0);
  ++Instructions;
}
