#include "engine/procedures/lock_bits.h"

#include "engine/bupdate.h"
#include "engine/links/link.h"
#include "engine/procedures/eeprom_timing.h"
#include "engine/procedures/identification.h"
#include "engine/protocol/instruction_table.h"
#include "engine/run_observer.h"
#include "timing/timing.h"

#include <array>

namespace {
// The ATmega parts take the bits in the fourth byte, 11ii iiii: lock bits 1
// and 2 in bits 0 and 1, the boot lock bits (ATmega16/32) above them left
// unprogrammed.
constexpr std::uint8_t BothMegaLockBits = 0xFC;
// Where Read Lock Bits shows each bit (0 = programmed).
struct TLockBitPlaces {
  std::uint8_t LockBit1;
  std::uint8_t LockBit2;
};
constexpr TLockBitPlaces At90sPlaces{0x80, 0x40};
constexpr TLockBitPlaces MegaPlaces{0x01, 0x02};

bool IsMega(const TCpuType* cpu) { return cpu != nullptr && cpu->Family == TCpuFamily::ATmega; }

std::uint8_t Send(TLink& link, const TInstruction& bytes) {
  return static_cast<std::uint8_t>(link.Exchange(bytes) & 0xFF);
}
}  // namespace

void WriteLockBits(TBupdate& engine, TLink& link) {
  Send(link, IsMega(engine.Controller) ? Instruction(TOp::WriteMegaLockBits, 0, BothMegaLockBits)
                                       : Instruction(TOp::WriteLockBits));
  // The lock bits take a programming cycle like an EEPROM byte, and no
  // polling can show its end.
  engine.Timing.SleepMs(EepromWriteWaitMs);
}

TLockState LockStateOf(const TBupdate& engine, TLink& link, const TCpuType* cpu) {
  if (engine.Signature == TBupdate::LockedSignature) return {3, false};
  if (cpu == nullptr || !cpu->ReadsLockBits) return {1, false};
  const std::uint8_t bits = Send(link, Instruction(TOp::ReadLockBits));
  const TLockBitPlaces places = IsMega(cpu) ? MegaPlaces : At90sPlaces;
  const bool lock1 = (bits & places.LockBit1) == 0;
  const bool lock2 = (bits & places.LockBit2) == 0;
  return {lock1 && lock2 ? 3 : lock1 || lock2 ? 2 : 1, true};
}

namespace {
// Locked, an AT90S part answers with the locked signature; an ATmega part
// answers its own and tells its lock bits.
bool LockedNow(TBupdate& engine, TLink& link, const TCpuType& cpu) {
  if (cpu.Family != TCpuFamily::ATmega) return engine.Signature == TBupdate::LockedSignature;
  return engine.Signature == cpu.Signature && LockStateOf(engine, link, &cpu).Mode == 3;
}
}  // namespace

TOutcome LockController(TBupdate& engine, TLink& link) {
  const TCpuType& cpu = engine.Cpu();
  link.AfterWrites();
  WriteLockBits(engine, link);
  SyncAttempt(engine, link);
  // The same part, asked again.
  engine.Controller = &cpu;
  if (!LockedNow(engine, link, cpu)) return AnswerOutcome(TOutcomeKind::NotLocked, engine.Signature);
  engine.Observer.LogLine("Controller locked");
  return {};
}
