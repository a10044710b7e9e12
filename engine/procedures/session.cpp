#include "engine/procedures/session.h"

#include "comport/com_port.h"
#include "comport/ecomport.h"
#include "engine/bupdate.h"
#include "engine/controller_table.h"
#include "engine/files/program_file.h"
#include "engine/links/link.h"
#include "engine/procedures/identification.h"
#include "engine/window_services.h"

TOutcome OpenPort(TBupdate& engine) { return engine.Link().Open(); }

void EndSteps(TBupdate& engine) {
  engine.Link().TargetLineLevel(false);
  engine.Link().Close();
}

void EndStepsQuietly(TBupdate& engine) {
  try {
    if (engine.Main.Cport().Connected()) EndSteps(engine);
  } catch (const EComPort&) {
  }
}

TOutcome SyncOutcome(const TBupdate& engine) {
  if (!Synced(engine)) return AnswerOutcome(TOutcomeKind::NoAnswer, engine.EnableResponse);
  return {};
}

TOutcome TableOutcome(TBupdate& engine) {
  engine.CpuIndex = FindCpu(engine, engine.Signature);
  if (engine.CpuIndex < 0) return AnswerOutcome(TOutcomeKind::UnknownController, engine.Signature);
  return {};
}

TOutcome IdentifyWithoutErasing(TBupdate& engine) {
  SyncAttempt(engine);
  if (TOutcome synced = SyncOutcome(engine); !synced.Ok()) return synced;
  if (engine.Signature == TBupdate::LockedSignature) return AnswerOutcome(TOutcomeKind::Locked, engine.Signature);
  if (TOutcome known = TableOutcome(engine); !known.Ok()) return known;
  engine.Main.SetCtypeText(engine.CpuTypes[static_cast<std::size_t>(engine.CpuIndex)].Name);
  return {};
}

TOutcome LoadFile(TBupdate& engine) {
  const TProgramFileResult loaded = LoadProgramFile(engine);
  if (loaded.Ok()) return {};
  return FileOutcome(loaded.Error, loaded.Message);
}
