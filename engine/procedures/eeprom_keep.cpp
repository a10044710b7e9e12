#include "engine/procedures/eeprom_keep.h"

#include "engine/bupdate.h"
#include "engine/files/eeprom_file.h"
#include "engine/files/saved_eeprom.h"
#include "engine/links/link.h"
#include "engine/procedures/eeprom_read.h"
#include "engine/procedures/eeprom_write.h"
#include "engine/procedures/identification.h"
#include "engine/procedures/lock_bits.h"
#include "engine/procedures/steady_read.h"
#include "engine/procedures/update_options.h"
#include "engine/window_services.h"

#include <algorithm>
#include <system_error>

namespace {
constexpr std::uint8_t Erased = 0xFF;

bool AllErased(const std::vector<std::uint8_t>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == Erased; });
}

// How what the controller holds stands to a waiting copy.
enum class TMatch {
  Other,   // another controller's, or a copy of another time
  Same,    // the copy's bytes, every one: it is back in the controller
  PartOf,  // erased, or partly written back: every byte 0xFF or the copy's
};

TMatch MatchOf(const std::vector<std::uint8_t>& held, const std::string& copy) {
  const TEepromFileResult loaded = LoadEepromFile(copy, static_cast<int>(held.size()));
  // A copy that cannot be read may hold anything: only an erased EEPROM
  // could be its own.
  if (!loaded.Ok()) return AllErased(held) ? TMatch::PartOf : TMatch::Other;
  bool same = true;
  for (std::size_t i = 0; i < held.size(); ++i) {
    const std::uint8_t wanted = i < loaded.Image.Bytes.size() ? loaded.Image.Bytes[i].value_or(Erased) : Erased;
    if (held[i] == wanted) continue;
    same = false;
    if (held[i] != Erased) return TMatch::Other;
  }
  return same ? TMatch::Same : TMatch::PartOf;
}

// The waiting copies for this file and port, held against what the
// controller holds: those it holds whole are confirmed and go; the newest
// one it holds only erased or in part is named, since erasing now would
// leave that copy the only one of an EEPROM that may be this controller's.
std::string CopyToWriteBackFirst(TBupdate& engine, const std::vector<std::uint8_t>& held, const std::string& stem,
                                 const std::string& port) {
  std::string waiting;
  bool holdsOne = false;
  for (const std::string& copy : WaitingEepromCopies(stem, port)) {
    const TMatch match = MatchOf(held, copy);
    if (match == TMatch::Same && RemoveConfirmedCopy(copy))
      TellEeprom(engine, "EEPROM copy confirmed and removed: " + copy);
    holdsOne = holdsOne || match == TMatch::Same;
    if (match == TMatch::PartOf && waiting.empty()) waiting = copy;
  }
  return holdsOne ? std::string() : waiting;
}

std::string CopyStem(const TBupdate& engine, const TUpdateOptions& options) {
  return options.EepromStem.empty() ? engine.Main.ProgFileName() : options.EepromStem;
}
}  // namespace

bool MustNotEraseLocked(const TUpdateOptions& options) { return options.KeepEeprom && !options.EepromLossAccepted; }

void TellEeprom(TBupdate& engine, const std::string& line) { engine.Main.AppendLog(line); }

TOutcome SaveEeprom(TBupdate& engine, TLink& link, const TCpuType& cpu, const TUpdateOptions& options,
                    TSavedEeprom& saved, TEepromKept& kept) {
  const std::string stem = CopyStem(engine, options);
  // The only copy once the erase has run: believed only when read alike twice.
  if (TOutcome read = ReadTwice([&] { return ReadEeprom(engine, link, cpu.EepromBytes); }, "EEPROM", saved.Bytes);
      !read.Ok())
    return read;
  kept.Port = options.Port;
  // An erased (or half written back) EEPROM next to a copy that never went
  // back is most likely the retry of an update that stopped after its
  // erase: saving these bytes and erasing would bury the only copy under a
  // newer one. Whether this is that controller only the user can tell.
  if (const std::string waiting = CopyToWriteBackFirst(engine, saved.Bytes, stem, options.Port); !waiting.empty()) {
    TOutcome outcome = Outcome(TOutcomeKind::EepromCopyWaiting);
    outcome.Eeprom.File = waiting;
    outcome.Eeprom.Port = options.Port;
    return outcome;
  }
  try {
    saved.File = SaveEepromCopy(stem, options.Port, options.StartedUtc, EepromHexText(saved.Bytes));
  } catch (const std::system_error& error) {
    TOutcome outcome = Outcome(TOutcomeKind::EepromNotSaved);
    outcome.Error = error.code().value();
    outcome.Detail = stem + ".*.eeprom.hex";
    return outcome;
  }
  kept.File = saved.File;
  kept.Bytes = static_cast<std::int32_t>(saved.Bytes.size());
  TellEeprom(engine, "EEPROM saved: " + std::to_string(saved.Bytes.size()) + " bytes");
  return {};
}

TOutcome RestoreEeprom(TBupdate& engine, TLink& link, const TSavedEeprom& saved, TEepromKept& kept) {
  const TEepromWriteResult written = WriteEepromImage(engine, link, TEepromImage::Whole(saved.Bytes), true);
  if (!written.Ok()) {
    TOutcome outcome = Outcome(TOutcomeKind::EepromNotRestored);
    outcome.Address = written.FailedAddress;
    return outcome;
  }
  TellEeprom(engine, "EEPROM restored");
  kept.Fate = TEepromFate::Restored;
  // Every byte read back as written: the copy has done its work. Left
  // behind it would hold up a later update of an erased controller.
  RemoveConfirmedCopy(saved.File);
  return {};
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
  engine.Main.AppendLog("Controller locked");
  return {};
}
