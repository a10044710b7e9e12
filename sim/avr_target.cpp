#include "sim/avr_target_state.h"

#include <algorithm>

using namespace avr_sim;

namespace {
// Time from `at` to `now`; from Never it is as long as can be.
std::int64_t Since(std::int64_t at, std::int64_t now) { return at == Never ? Forever : now - at; }

// First-byte patterns of the instructions, with the data sheet's don't-care
// and high/low bits masked off.
constexpr std::uint8_t OpWriteProgram = 0x40;
constexpr std::uint8_t OpReadLockAndFuses = 0x58;
constexpr std::uint8_t LockBitsSecondByte = 0xE0;  // 111x x21x
// Read Lock and Fuse Bits: SPIEN programmed (0), FSTRT and the don't-care
// bits unprogrammed (1); lock bit 1 in bit 7 and lock bit 2 in bit 6.
constexpr std::uint8_t FuseAnswer = 0x1F;
// EESAVE, high fuse bit 3: programmed (0), the chip erase keeps the EEPROM.
constexpr std::uint8_t EesaveBit = 0x08;

}  // namespace

TAvrTarget::TImpl::TImpl(const TClock& clock, TAvrPart part, TAvrLock lock)
    : Clock(clock),
      Info(AvrPartInfo(part)),
      Lock(lock),
      LockBits(InitialLockBits(lock)),
      Flash(static_cast<std::size_t>(Info.FlashWords) * 2, 0xFF),
      KeepMask(Flash.size(), 0xFF),
      Eeprom(static_cast<std::size_t>(Info.EepromBytes), 0xFF),
      EepromKeepMask(Eeprom.size(), 0xFF),
      Fuses(Info.Fuses),
      Calibration(Info.Calibration),
      PageBuffer(static_cast<std::size_t>(Info.PageWords) * 2, 0xFF),
      PageLoaded(PageBuffer.size(), false),
      FlashWriteTime(Info.FlashWriteMicros),
      EepromWriteTime(Info.EepromWriteMicros),
      LockWriteTime(Info.FuseWriteMicros) {}

std::uint8_t TAvrTarget::TImpl::InitialLockBits(TAvrLock lock) const {
  switch (lock) {
    case TAvrLock::None: return Unlocked();
    case TAvrLock::WritesUntilErase:  // lock bit 1 programmed: mode 2
      return static_cast<std::uint8_t>(Unlocked() & ~LockBit1());
    default: return static_cast<std::uint8_t>(Unlocked() & ~LockMask());
  }
}

void TAvrTarget::TImpl::StartBusy(TAvrBusy what, std::int64_t now, std::int64_t micros, std::size_t first,
                                  std::size_t last) {
  BusyUntil = Later(now, micros);
  Busy = what;
  WritingFirst = first;
  WritingLast = last;
}

void TAvrTarget::TImpl::SetPins(bool mosi, bool sck, bool reset) {
  if (mosi != Mosi) {
    Mosi = mosi;
    MosiChangedAt = Now();
  }
  if (reset != Reset) {
    // A change of RESET and SCK in one call counts as RESET moving with SCK
    // already at its new level: no clock edge is taken.
    EnterOrLeave(reset, sck);
    if (sck != Sck) SckChangedAt = Now();
    Sck = sck;
    return;
  }
  if (sck == Sck) return;
  const std::int64_t now = Now();
  const bool tooSoon = EdgeTooSoon(sck, now);
  Sck = sck;
  SckChangedAt = now;
  if (!InProgramming) return;
  if (tooSoon) {
    ++Refused;
  } else if (sck) {
    RisingEdge();
  } else {
    MisoLatch = (Shift & 0x80) != 0;
  }
}

// The part needs SCK to stay at each level, and MOSI to stand before it
// samples, for a minimum time; an edge that comes sooner is not seen.
bool TAvrTarget::TImpl::EdgeTooSoon(bool rising, std::int64_t now) const {
  if (Since(SckChangedAt, now) < MinimumEdge) return true;
  return rising && Since(MosiChangedAt, now) < MinimumEdge;
}

void TAvrTarget::TImpl::EnterOrLeave(bool reset, bool sck) {
  Reset = reset;
  Enabled = false;
  // The part only enters serial programming when SCK is low as RESET falls;
  // otherwise it stays in reset until RESET is pulsed again.
  InProgramming = !reset && !sck;
  if (!InProgramming) return;
  ResetLowAt = Clock.NowMicros();
  Settled = false;
  Shift = 0;
  MisoLatch = false;
  BitInByte = 0;
  ByteInInstruction = 0;
}

void TAvrTarget::TImpl::RisingEdge() {
  Shift = static_cast<std::uint8_t>((Shift << 1) | (Mosi ? 1 : 0));
  if (++BitInByte < 8) return;
  BitInByte = 0;
  ByteDone();
}

void TAvrTarget::TImpl::ByteDone() {
  Bytes[static_cast<std::size_t>(ByteInInstruction)] = Shift;
  if (ByteInInstruction == 2) LoadAnswer();
  if (ByteInInstruction == 3) Execute();
  ByteInInstruction = (ByteInInstruction + 1) & 3;
}

std::size_t TAvrTarget::TImpl::CellOf(std::uint8_t op) const {
  // Address bits above the flash size are not decoded, so addresses wrap.
  const unsigned word = ((unsigned{Bytes[1]} << 8) | Bytes[2]) & static_cast<unsigned>(Info.FlashWords - 1);
  return std::size_t{word} * 2 + ((op & HighByteBit) ? 1 : 0);
}

std::size_t TAvrTarget::TImpl::EepromCell() const {
  // Address bits above the EEPROM size are not decoded.
  const unsigned address = (unsigned{Bytes[1]} << 8) | Bytes[2];
  return std::size_t{address & static_cast<unsigned>(Info.EepromBytes - 1)};
}

// Answers replace the echo in the shift register after the third byte, so
// they come out during the fourth.
void TAvrTarget::TImpl::LoadAnswer() {
  if (!Enabled) return;
  const std::optional<std::uint8_t> answer = Answer();
  if (!answer) return;
  Shift = *answer;
  ++Instructions;
}

// nullopt: not a read that this part answers now, so the echo stays.
std::optional<std::uint8_t> TAvrTarget::TImpl::Answer() {
  if (Mega()) return MegaAnswer();
  const std::uint8_t op = Bytes[0];
  const bool readsSignature = (op & 0xF8) == OpReadSignature;
  const bool readsProgram = (op & 0xF7) == OpReadProgram;
  const bool readsEeprom = op == OpReadEeprom;
  const bool readsLock = op == OpReadLockAndFuses && Info.ReadsLockBits;
  if (!readsSignature && !readsProgram && !readsEeprom && !readsLock) return std::nullopt;
  if (EraseBusyNow()) return std::nullopt;
  if (readsLock) return LockAndFuses();
  if (ReadsLocked()) return std::nullopt;
  if (readsSignature) {
    const unsigned index = Bytes[2] & 0x03;
    return index < 3 ? Info.Signature[index] : std::uint8_t{0xFF};
  }
  if (readsEeprom) return EepromRead(EepromCell());
  const std::size_t cell = CellOf(op);
  return WritingNow(TAvrBusy::Flash, cell) ? Info.PollValue : Flash[cell];
}

std::uint8_t TAvrTarget::TImpl::EepromRead(std::size_t cell) {
  if (!WritingNow(TAvrBusy::Eeprom, cell)) return Eeprom[cell];
  return AutoEraseUntil > LastNow ? Info.EepromPoll[0] : Info.EepromPoll[1];
}

std::uint8_t TAvrTarget::TImpl::LockAndFuses() const {
  const std::uint8_t lock1 = (LockBits & LockBit1()) ? 0x80 : 0x00;
  const std::uint8_t lock2 = (LockBits & LockBit2()) ? 0x40 : 0x00;
  return static_cast<std::uint8_t>(lock1 | lock2 | FuseAnswer);
}

void TAvrTarget::TImpl::Execute() {
  const std::uint8_t op = Bytes[0];
  // Counted as it arrives, taken or not: the tool must never send one.
  if (Mega() && Enabled && FuseWrite()) ++FuseWriteCount;
  if (EraseBusyNow()) {
    if (Mega() && Enabled && MegaWrite(op)) Misuse(TAvrMisuse::WhileBusy);
    return;
  }
  if (op == OpEnableOrErase && Bytes[1] == EnableSecondByte) {
    if (Settled || Now() - ResetLowAt >= ResetSettleMicros) {
      Settled = true;
      Enabled = true;
      ++Instructions;
    }
    return;
  }
  // A write still in progress makes the part refuse further programming;
  // a test may have it take some byte writes all the same.
  if (!Enabled) return;
  if (Mega()) return MegaExecute();
  if (BusyNow() && !TakenWhileBusy(op)) return;
  if (op == OpEnableOrErase && (Bytes[1] & EraseMask) == EraseSecondByte) {
    Erase(Now());
  } else if (op == OpEnableOrErase && (Bytes[1] & 0xE0) == LockBitsSecondByte) {
    WriteLockBits(Now());
  } else if ((op & 0xF7) == OpWriteProgram && !WritesLocked()) {
    WriteCell(Now());
  } else if (op == OpWriteEeprom && !WritesLocked()) {
    WriteEeprom(Now());
  }
}

bool TAvrTarget::TImpl::TakenWhileBusy(std::uint8_t op) const {
  const bool byteWrite = (op & 0xF7) == OpWriteProgram || op == OpWriteEeprom;
  return byteWrite && Busy != TAvrBusy::Erase && RefusedWhileBusy && !RefusedWhileBusy(Bytes[3]);
}

void TAvrTarget::TImpl::Erase(std::int64_t now) {
  // A part locked for ever stands for one whose erase does not work: it goes
  // through the busy time but keeps its flash as well as its lock.
  if (Lock != TAvrLock::Forever) {
    std::fill(Flash.begin(), Flash.end(), 0xFF);
    ApplyStuckBits(0, Flash.size());
    // Erased to 0xFF but for the stuck bits: the keep mask itself. An
    // ATmega with EESAVE programmed keeps its EEPROM.
    const bool eepromSaved = Info.MegaLockAndFuses && (Fuses[1] & EesaveBit) == 0;
    if (!eepromSaved) std::copy(EepromKeepMask.begin(), EepromKeepMask.end(), Eeprom.begin());
    LockBits = Unlocked();
    Changed(TAvrMemory::Flash, 0, Flash.size());
    if (!eepromSaved) Changed(TAvrMemory::Eeprom, 0, Eeprom.size());
    Changed(TAvrMemory::LockBits, 0, 1);
  }
  ClearPageBuffer();
  StartBusy(TAvrBusy::Erase, now, Info.EraseMicros, 0, 0);
  ++Erases;
  ++Instructions;
}

// Programming can only clear bits; setting them back needs an erase.
void TAvrTarget::TImpl::WriteCell(std::int64_t now) {
  const std::size_t cell = CellOf(Bytes[0]);
  Flash[cell] &= Bytes[3];
  ApplyStuckBits(cell, cell + 1);
  StartBusy(TAvrBusy::Flash, now, FlashWriteTime, cell, cell + 1);
  ++Instructions;
  Changed(TAvrMemory::Flash, cell, cell + 1);
}

// The byte is erased before it is written, so any value can be stored.
void TAvrTarget::TImpl::WriteEeprom(std::int64_t now) {
  const std::size_t cell = EepromCell();
  Eeprom[cell] = Bytes[3] & EepromKeepMask[cell];
  StartBusy(TAvrBusy::Eeprom, now, EepromWriteTime, cell, cell + 1);
  AutoEraseUntil = Later(now, EepromWriteTime / 2);
  ++Instructions;
  Changed(TAvrMemory::Eeprom, cell, cell + 1);
}

// Lock bits can be programmed here but only cleared by a chip erase.
void TAvrTarget::TImpl::WriteLockBits(std::int64_t now) {
  LockBits &= static_cast<std::uint8_t>(Bytes[1] | ~LockMask());
  StartBusy(TAvrBusy::LockBits, now, LockWriteTime, 0, 0);
  ++Instructions;
  Changed(TAvrMemory::LockBits, 0, 1);
}

void TAvrTarget::TImpl::ApplyStuckBits(std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) Flash[i] &= KeepMask[i];
}

TAvrTarget::TAvrTarget(const TClock& clock, TAvrPart part, TAvrLock lock)
    : Impl_(std::make_shared<TImpl>(clock, part, lock)) {}

void TAvrTarget::SetPins(bool mosi, bool sck, bool reset) { Impl_->SetPins(mosi, sck, reset); }

std::optional<bool> TAvrTarget::Miso() const {
  TImpl& s = *Impl_;
  if (!s.InProgramming) return std::nullopt;
  if (!s.Settled) {
    if (s.Clock.NowMicros() - s.ResetLowAt < ResetSettleMicros) return std::nullopt;
    s.Settled = true;
  }
  return s.MisoLatch;
}

void TAvrTarget::SetStuckLow(std::uint32_t byteIndex, std::uint8_t bitMask) {
  TImpl& s = *Impl_;
  if (byteIndex >= s.Flash.size()) return;
  s.KeepMask[byteIndex] &= static_cast<std::uint8_t>(~bitMask);
  s.ApplyStuckBits(byteIndex, byteIndex + 1);
}

void TAvrTarget::SetFlash(const std::vector<std::uint8_t>& bytes) {
  TImpl& s = *Impl_;
  const std::size_t count = std::min(bytes.size(), s.Flash.size());
  std::copy_n(bytes.begin(), count, s.Flash.begin());
  std::fill(s.Flash.begin() + static_cast<std::ptrdiff_t>(count), s.Flash.end(), 0xFF);
  s.ApplyStuckBits(0, s.Flash.size());
}

void TAvrTarget::SetEepromStuckLow(std::uint32_t address, std::uint8_t bitMask) {
  TImpl& s = *Impl_;
  if (address >= s.Eeprom.size()) return;
  s.EepromKeepMask[address] &= static_cast<std::uint8_t>(~bitMask);
  s.Eeprom[address] &= s.EepromKeepMask[address];
}

void TAvrTarget::SetEeprom(const std::vector<std::uint8_t>& bytes) {
  TImpl& s = *Impl_;
  const std::size_t count = std::min(bytes.size(), s.Eeprom.size());
  std::copy_n(bytes.begin(), count, s.Eeprom.begin());
  std::fill(s.Eeprom.begin() + static_cast<std::ptrdiff_t>(count), s.Eeprom.end(), 0xFF);
  for (std::size_t i = 0; i < s.Eeprom.size(); ++i) s.Eeprom[i] &= s.EepromKeepMask[i];
}

void TAvrTarget::SetWriteTime(std::int64_t micros) {
  TImpl& s = *Impl_;
  s.FlashWriteTime = micros;
  if (s.Mega()) return;
  s.EepromWriteTime = micros;
  s.LockWriteTime = micros;
}

void TAvrTarget::SetEepromWriteTime(std::int64_t micros) { Impl_->EepromWriteTime = micros; }

void TAvrTarget::SetRefusedWhileBusy(std::function<bool(std::uint8_t value)> refused) {
  Impl_->RefusedWhileBusy = std::move(refused);
}

void TAvrTarget::SetMinimumEdgeTime(std::int64_t micros) { Impl_->MinimumEdge = micros; }

void TAvrTarget::OnMemoryChanged(TAvrMemoryChanged changed) { Impl_->MemoryChanged = std::move(changed); }

const TAvrPartInfo& TAvrTarget::Info() const { return Impl_->Info; }
const std::vector<std::uint8_t>& TAvrTarget::Flash() const { return Impl_->Flash; }
const std::vector<std::uint8_t>& TAvrTarget::Eeprom() const { return Impl_->Eeprom; }
bool TAvrTarget::Locked() const { return Impl_->ReadsLocked(); }
std::uint8_t TAvrTarget::LockBits() const { return Impl_->LockBits; }

void TAvrTarget::SetLockBits(std::uint8_t bits) {
  TImpl& s = *Impl_;
  // An ATmega keeps six bits, its unused two reading 1; an AT90S two.
  s.LockBits = s.Info.MegaLockAndFuses ? static_cast<std::uint8_t>(bits | ~s.LockBitsUsed())
                                       : static_cast<std::uint8_t>(bits & s.LockMask());
}

std::array<std::uint8_t, 2> TAvrTarget::Fuses() const { return Impl_->Fuses; }
void TAvrTarget::SetFuses(std::uint8_t low, std::uint8_t high) { Impl_->Fuses = {low, high}; }
void TAvrTarget::SetCalibration(std::array<std::uint8_t, 4> bytes) { Impl_->Calibration = bytes; }

int TAvrTarget::LockMode() const {
  if (Impl_->ReadsLocked()) return 3;
  return Impl_->WritesLocked() ? 2 : 1;
}
int TAvrTarget::EraseCount() const { return Impl_->Erases; }
int TAvrTarget::PageWriteCount() const { return Impl_->PageWrites; }
int TAvrTarget::InstructionCount() const { return Impl_->Instructions; }
int TAvrTarget::RefusedEdges() const { return Impl_->Refused; }
int TAvrTarget::FuseWrites() const { return Impl_->FuseWriteCount; }

int TAvrTarget::Misuses() const {
  const auto& counts = Impl_->MisuseCount;
  int total = 0;
  for (int count : counts) total += count;
  return total;
}

int TAvrTarget::Misuses(TAvrMisuse kind) const { return Impl_->MisuseCount[static_cast<std::size_t>(kind)]; }
