#include "engine/procedures/eeprom_keep.h"

#include "engine/bupdate.h"
#include "engine/files/copy_index.h"
#include "engine/files/eeprom_file.h"
#include "engine/files/saved_eeprom.h"
#include "engine/links/link.h"
#include "engine/procedures/copy_check.h"
#include "engine/procedures/eeprom_read.h"
#include "engine/procedures/eeprom_write.h"
#include "engine/procedures/steady_read.h"
#include "engine/procedures/update_options.h"
#include "engine/run_observer.h"

#include <system_error>

namespace {
std::string CopyStem(const TUpdateOptions& options) {
  return options.EepromStem.empty() ? options.Program.Path : options.EepromStem;
}

TOutcome NotSaved(const std::system_error& error, const std::string& where) {
  TOutcome outcome = Outcome(TOutcomeKind::EepromNotSaved);
  outcome.Error = error.code().value();
  outcome.Detail = where;
  return outcome;
}

// The copy beside the program file, and its entry in the list where an
// update with any program file finds it. A copy that could not be listed
// is taken back: nothing is erased, and no copy may wait unlisted.
TOutcome StoreCopy(const std::string& stem, const TUpdateOptions& options, TSavedEeprom& saved) {
  try {
    saved.File = SaveEepromCopy(stem, options.Port, options.StartedUtc, EepromHexText(saved.Bytes));
  } catch (const std::system_error& error) {
    return NotSaved(error, stem + ".*.eeprom.hex");
  }
  try {
    saved.Entry = ListWaitingCopy(options.CopyIndex, options.Port, options.StartedUtc, saved.File);
  } catch (const std::system_error& error) {
    RemoveConfirmedCopy(saved.File);
    return NotSaved(error, options.CopyIndex);
  }
  return {};
}
}  // namespace

bool MustNotEraseLocked(const TUpdateOptions& options) { return options.KeepEeprom && !options.EepromLossAccepted; }

void TellEeprom(TBupdate& engine, const std::string& line) { engine.Observer.EepromState(line); }

TOutcome SaveEeprom(TBupdate& engine, TLink& link, const TCpuType& cpu, const TUpdateOptions& options,
                    TSavedEeprom& saved, TEepromKept& kept) {
  const std::string stem = CopyStem(options);
  // The only copy once the erase has run: believed only when read alike twice.
  if (TOutcome read = ReadTwice([&] { return ReadEeprom(engine, link, cpu.EepromBytes); }, "EEPROM", saved.Bytes);
      !read.Ok())
    return read;
  kept.Port = options.Port;
  if (TOutcome waiting = CheckWaitingCopies(engine, saved.Bytes, stem, options); !waiting.Ok()) return waiting;
  if (TOutcome stored = StoreCopy(stem, options, saved); !stored.Ok()) return stored;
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
  if (RemoveConfirmedCopy(saved.File)) UnlistCopy(saved.Entry);
  return {};
}
