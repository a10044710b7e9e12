#include "engine/procedures/update_procedure.h"

#include "engine/bupdate.h"
#include "engine/outcome_words.h"
#include "engine/procedures/eeprom_keep.h"
#include "engine/links/link.h"
#include "engine/files/file_reader.h"
#include "engine/files/program_file.h"
#include "engine/procedures/identification.h"
#include "engine/procedures/instructions.h"
#include "engine/procedures/session.h"
#include "engine/reset_displays.h"
#include "engine/window_services.h"

#include <string>

namespace {
constexpr int MaxSyncAttempts = 4;

// Enable and identify, with a chip erase and another try while the
// controller answers as locked, twice alike; true when it was erased on
// the way. A locked part whose EEPROM is to be kept is left as it is.
bool SyncLoop(TBupdate& engine, TLink& link) {
  for (int attempt = 1;; ++attempt) {
    SyncAttempt(engine, link);
    if (!SignatureSteady(engine) || engine.Signature != TBupdate::LockedSignature || MustNotEraseLocked(engine))
      return attempt > 1;
    ChipErase(engine, link);
    if (attempt >= MaxSyncAttempts) return true;
  }
}

// Whether the controller answered in step and is in the table.
TOutcome IdentifyController(TBupdate& engine) {
  if (TOutcome synced = SyncOutcome(engine); !synced.Ok()) return synced;
  if (engine.Signature == TBupdate::LockedSignature && MustNotEraseLocked(engine))
    return AnswerOutcome(TOutcomeKind::EepromLocked, engine.Signature);
  return TableOutcome(engine);
}

// After the flash: the saved EEPROM written back, then the lock bits, each
// when asked for.
TOutcome AfterTheFlash(TBupdate& engine, TLink& link, const TSavedEeprom* saved) {
  if (saved != nullptr)
    if (TOutcome restored = RestoreEeprom(engine, link, *saved); !restored.Ok()) return restored;
  if (engine.LockAfterUpdate) return LockController(engine, link);
  return {};
}

// Loads the file and programs the identified controller, every word written
// and verified. With the EEPROM to keep (and not already lost to an erase
// of a locked part) it is saved before the erase and written back after.
TOutcome ProgramController(TBupdate& engine, TLink& link, bool erasedAlready) {
  const TCpuType& cpu = engine.Cpu();
  engine.Main.SetCtypeText(std::string(cpu.Name));
  engine.Main.SetGaugeVisible(true);
  engine.Main.ProcessMessages();

  if (TOutcome loaded = LoadFile(engine); !loaded.Ok()) return loaded;
  const std::int32_t words = engine.WordCount();
  engine.Main.SetFSizeText(std::to_string(words) + " Words");
  // The controller ignores the address bits above its flash size: a larger
  // file would wrap around onto its first words, every verify would still
  // pass and the update would look like a success.
  if (words > cpu.FlashWords) return TooLargeOutcome(words, cpu.FlashWords);
  const bool keep = engine.KeepEeprom && !erasedAlready;
  if (engine.KeepEeprom && erasedAlready) engine.Main.AppendLog("EEPROM lost: the controller was locked");
  TSavedEeprom saved;
  if (keep)
    if (TOutcome kept = SaveEeprom(engine, link, cpu, saved); !kept.Ok()) return kept;
  ChipErase(engine, link);
  TOutcome written = WriteAndVerify(engine, link);
  written.Words = words;
  if (!written.Ok()) return written;
  if (TOutcome after = AfterTheFlash(engine, link, keep ? &saved : nullptr); !after.Ok()) return after;
  link.TargetLineLevel(false);
  return written;
}

// The finding's error box, shown before the end steps as the update has
// always done.
TOutcome Reported(TBupdate& engine, TOutcome outcome) {
  if (!outcome.Ok()) engine.Main.ShowOutcomeBox(outcome);
  return outcome;
}
}  // namespace

TOutcome RunUpdate(TBupdate& engine, TLink& link) {
  if (!ProgramFilePresent(engine)) return Reported(engine, Outcome(TOutcomeKind::FileNotFound));
  if (TOutcome opened = OpenPort(link); !opened.Ok()) return Reported(engine, opened);

  const bool erased = SyncLoop(engine, link);
  TOutcome outcome = Reported(engine, IdentifyController(engine));
  if (outcome.Ok()) {
    outcome = Reported(engine, ProgramController(engine, link, erased));
    ResetDisplays(engine.Main);
  }
  EndSteps(link);
  return outcome;
}

void ErrorBox(TBupdate& engine, const std::string& message) {
  engine.Main.MessageBeep();
  engine.Main.ShowErrorMessage("Error", message);
}
