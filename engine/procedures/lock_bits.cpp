#include "engine/procedures/lock_bits.h"

#include "engine/bupdate.h"
#include "engine/links/link.h"
#include "engine/procedures/eeprom_timing.h"
#include "timing/timing.h"

#include <array>

namespace {
// Write Lock Bits: 0xAC, then 111x x21x with a 0 for each bit to program.
constexpr TInstruction WriteBothLockBits{0xAC, 0xF9, 0x00, 0x00};
constexpr TInstruction ReadLockAndFuseBits{0x58, 0x00, 0x00, 0x00};
constexpr std::uint8_t LockBit1 = 0x80;  // in the answer of Read Lock and Fuse Bits; 0 = programmed
constexpr std::uint8_t LockBit2 = 0x40;

std::uint8_t Send(TLink& link, const TInstruction& bytes) {
  return static_cast<std::uint8_t>(link.Exchange(bytes) & 0xFF);
}
}  // namespace

void WriteLockBits(TBupdate& engine, TLink& link) {
  Send(link, WriteBothLockBits);
  // The lock bits take a programming cycle like an EEPROM byte, and no
  // polling can show its end.
  engine.Timing.SleepMs(EepromWriteWaitMs);
}

TLockState LockStateOf(const TBupdate& engine, TLink& link, const TCpuType* cpu) {
  if (engine.Signature == TBupdate::LockedSignature) return {3, false};
  if (cpu == nullptr || !cpu->ReadsLockBits) return {1, false};
  const std::uint8_t bits = Send(link, ReadLockAndFuseBits);
  const bool lock1 = (bits & LockBit1) == 0;
  const bool lock2 = (bits & LockBit2) == 0;
  return {lock1 && lock2 ? 3 : lock1 || lock2 ? 2 : 1, true};
}
