#include "engine/procedures/update_procedure.h"

#include "comport/ecomport.h"
#include "engine/bupdate.h"
#include "engine/outcome_words.h"
#include "engine/procedures/eeprom_keep.h"
#include "engine/links/link.h"
#include "engine/files/file_reader.h"
#include "engine/files/program_file.h"
#include "engine/procedures/fuses.h"
#include "engine/procedures/identification.h"
#include "engine/procedures/instructions.h"
#include "engine/procedures/lock_bits.h"
#include "engine/procedures/shared_steps.h"
#include "engine/procedures/update_estimate.h"
#include "engine/procedures/update_options.h"
#include "engine/run_observer.h"

#include <string>

namespace {
constexpr int MaxSyncAttempts = 4;

// Enable and identify, with a chip erase and another try while the
// controller answers as locked, twice alike; true when it was erased on
// the way. A locked part whose EEPROM is to be kept is left as it is.
bool SyncLoop(TBupdate& engine, TLink& link, const TUpdateOptions& options) {
  for (int attempt = 1;; ++attempt) {
    SyncAttempt(engine, link);
    if (engine.CtsTooLate || !SignatureSteady(engine) || engine.Signature != TBupdate::LockedSignature ||
        MustNotEraseLocked(options))
      return attempt > 1;
    ChipErase(engine, link);
    if (attempt >= MaxSyncAttempts) return true;
  }
}

// Whether the controller answered in step and is in the table.
TOutcome IdentifyController(TBupdate& engine, const TUpdateOptions& options) {
  if (TOutcome synced = SyncOutcome(engine); !synced.Ok()) return synced;
  if (engine.Signature == TBupdate::LockedSignature && MustNotEraseLocked(options))
    return AnswerOutcome(TOutcomeKind::EepromLocked, engine.Signature);
  return TableOutcome(engine);
}

// An ATmega part shows its fuses before it is programmed, with a warning
// when it does not run as the AT90S part it replaces; the update still
// runs. Its signature answers whatever its lock bits, so a part locked
// against reading is told from them: its EEPROM cannot be saved, and the
// update stops before the erase unless the loss was accepted, when it goes
// on as for an AT90S part erased while locked (`lost`).
TOutcome LookAtFusedPart(TBupdate& engine, TLink& link, const TUpdateOptions& options, bool& lost) {
  const TCpuType& cpu = engine.Cpu();
  const std::optional<TFuses> fuses = ReadFuses(link, cpu);
  if (!fuses) return {};
  engine.Observer.FusesRead(ReportFuses(cpu, *fuses));
  if (!options.KeepEeprom || lost || LockStateOf(engine, link, &cpu).Mode < 3) return {};
  if (MustNotEraseLocked(options)) return AnswerOutcome(TOutcomeKind::EepromLocked, engine.Signature);
  lost = true;
  return {};
}

// The erase, the flash, and the saved EEPROM written back (when there is
// one) whatever became of the flash: a failed write leaves a controller to
// be updated again, but its EEPROM need not wait in a file for that. The
// flash's finding comes first; the EEPROM's fate is in `kept`.
TOutcome EraseAndWrite(TBupdate& engine, TLink& link, const TSavedEeprom* saved, TEepromKept& kept) {
  if (saved != nullptr) kept.Fate = TEepromFate::OnlyInCopy;
  ChipErase(engine, link);
  const TOutcome written = WriteAndVerify(engine, link);
  if (saved == nullptr) return written;
  // A flash write that failed stopped with the link's lines as the default
  // link leaves them; the EEPROM's writes start afresh from there.
  const TOutcome restored = RestoreEeprom(engine, link, *saved, kept);
  return written.Ok() ? restored : written;
}

// Loads the file and programs the identified controller, every word written
// and verified. With the EEPROM to keep (and not already lost to an erase
// of a locked part) it is saved before the erase and written back after.
TOutcome ProgramController(TBupdate& engine, TLink& link, const TUpdateOptions& options, bool eepromLost,
                           TEepromKept& kept) {
  const TCpuType& cpu = engine.Cpu();
  engine.Observer.ControllerIdentified(cpu);
  engine.Observer.ProgressBegins();
  engine.Observer.Pump();

  if (TOutcome loaded = LoadFile(engine, options.Program); !loaded.Ok()) return loaded;
  const std::int32_t words = engine.WordCount();
  engine.Observer.ProgramSize(words);
  // The controller ignores the address bits above its flash size: a larger
  // file would wrap around onto its first words, every verify would still
  // pass and the update would look like a success.
  if (words > cpu.FlashWords) return TooLargeOutcome(words, cpu.FlashWords);
  const bool keep = options.KeepEeprom && !eepromLost;
  if (options.KeepEeprom && eepromLost) {
    TellEeprom(engine, "EEPROM lost: the controller was locked");
    kept.Fate = TEepromFate::Lost;
  }
  TSavedEeprom saved;
  if (keep)
    if (TOutcome savedOutcome = SaveEeprom(engine, link, cpu, options, saved, kept); !savedOutcome.Ok())
      return savedOutcome;
  TellExpectedTime(engine, link, options.FasterLinkAdvice);
  TOutcome written = EraseAndWrite(engine, link, keep ? &saved : nullptr, kept);
  written.Words = words;
  if (!written.Ok()) return written;
  if (options.LockAfterUpdate)
    if (TOutcome locked = LockController(engine, link); !locked.Ok()) return locked;
  link.TargetLineLevel(false);
  return written;
}

// The programming, with a stop or a port failure while the saved EEPROM is
// the only copy made into an outcome that names the copy: told only as an
// exception, the stop or the failure would leave the user without it.
// Before the erase and after the write-back they pass on as they always
// have.
TOutcome ProgramKeepingTrack(TBupdate& engine, TLink& link, const TUpdateOptions& options, bool eepromLost,
                             TEepromKept& kept) {
  try {
    return ProgramController(engine, link, options, eepromLost, kept);
  } catch (const TStopRequested&) {
    if (kept.Fate != TEepromFate::OnlyInCopy) throw;
    EndStepsQuietly(link);
    return Outcome(TOutcomeKind::Stopped);
  } catch (const EComPort& error) {
    if (kept.Fate != TEepromFate::OnlyInCopy) throw;
    EndStepsQuietly(link);
    return PortOutcome(error.ErrorCode(), PortErrorWords(error));
  }
}

// The finding told to the observer, before the end steps: the window's
// error box has always come up with the lines as the failure left them.
TOutcome Reported(TBupdate& engine, TOutcome outcome) {
  if (!outcome.Ok()) engine.Observer.Failed(outcome);
  return outcome;
}
}  // namespace

TOutcome RunUpdate(TBupdate& engine, TLink& link, const TUpdateOptions& options) {
  if (!ProgramFilePresent(options.Program)) return Reported(engine, Outcome(TOutcomeKind::FileNotFound));
  if (TOutcome opened = OpenPort(link); !opened.Ok()) return Reported(engine, opened);

  bool eepromLost = SyncLoop(engine, link, options);
  TOutcome outcome = IdentifyController(engine, options);
  if (outcome.Ok()) outcome = LookAtFusedPart(engine, link, options, eepromLost);
  outcome = Reported(engine, outcome);
  if (!outcome.Ok()) {
    EndSteps(link);
    return outcome;
  }
  TEepromKept kept;
  outcome = ProgramKeepingTrack(engine, link, options, eepromLost, kept);
  // A stop for a waiting copy names that copy, not one of this run.
  if (outcome.Kind != TOutcomeKind::EepromCopyWaiting && outcome.Kind != TOutcomeKind::EepromCopyUnreadable)
    outcome.Eeprom = kept;
  outcome.Eeprom.Ports = options.Ports;
  outcome = Reported(engine, outcome);
  // A stop or a port failure has ended with the port already.
  if (outcome.Kind == TOutcomeKind::Stopped || outcome.Kind == TOutcomeKind::PortError) return outcome;
  engine.Observer.Finished();
  EndSteps(link);
  return outcome;
}
