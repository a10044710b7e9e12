#include "engine/procedures/eeprom_keep.h"

#include "engine/files/utf8_path.h"
#include "engine/bupdate.h"
#include "engine/files/atomic_file.h"
#include "engine/files/eeprom_file.h"
#include "engine/links/link.h"
#include "engine/procedures/eeprom_read.h"
#include "engine/procedures/eeprom_write.h"
#include "engine/procedures/identification.h"
#include "engine/procedures/lock_bits.h"
#include "engine/window_services.h"

#include <system_error>

std::string EepromSaveFile(const TBupdate& engine) {
  return engine.EepromSaveName.empty() ? engine.Main.ProgFileName() + ".eeprom.hex" : engine.EepromSaveName;
}

bool MustNotEraseLocked(const TBupdate& engine) { return engine.KeepEeprom && !engine.EepromLossAccepted; }

TOutcome SaveEeprom(TBupdate& engine, TLink& link, const TCpuType& cpu, TSavedEeprom& saved) {
  saved = {ReadEeprom(engine, link, cpu.EepromBytes), EepromSaveFile(engine)};
  try {
    ReplaceFile(PathFromUtf8(saved.File), EepromHexText(saved.Bytes));
  } catch (const std::system_error& error) {
    TOutcome outcome = Outcome(TOutcomeKind::EepromNotSaved);
    outcome.Error = error.code().value();
    outcome.Detail = saved.File;
    return outcome;
  }
  engine.Main.AppendLog("EEPROM saved: " + std::to_string(saved.Bytes.size()) + " bytes");
  return {};
}

TOutcome RestoreEeprom(TBupdate& engine, TLink& link, const TSavedEeprom& saved) {
  const TEepromWriteResult written = WriteEepromImage(engine, link, TEepromImage::Whole(saved.Bytes), true);
  if (!written.Ok()) {
    TOutcome outcome = Outcome(TOutcomeKind::EepromNotRestored);
    outcome.Address = written.FailedAddress;
    outcome.Detail = saved.File;
    return outcome;
  }
  engine.Main.AppendLog("EEPROM restored");
  return {};
}

TOutcome LockController(TBupdate& engine, TLink& link) {
  link.AfterWrites();
  WriteLockBits(engine, link);
  SyncAttempt(engine, link);
  if (engine.Signature != TBupdate::LockedSignature) return AnswerOutcome(TOutcomeKind::NotLocked, engine.Signature);
  engine.Main.AppendLog("Controller locked");
  return {};
}
