#include "engine/procedures/shared_steps.h"

#include "comport/com_port.h"
#include "comport/ecomport.h"
#include "engine/bupdate.h"
#include "engine/files/program_file.h"
#include "engine/links/link.h"
#include "engine/links/make_link.h"
#include "engine/procedures/cts_wait.h"
#include "engine/procedures/identification.h"
#include "engine/procedures/lock_bits.h"
#include "engine/run_observer.h"

TOutcome OpenPort(TLink& link) { return link.Open(); }

void EndSteps(TLink& link) {
  link.TargetLineLevel(false);
  link.Close();
}

void EndStepsQuietly(TLink& link) {
  try {
    link.TargetLineLevel(false);
  } catch (const EComPort&) {
  }
  try {
    link.Close();
  } catch (const EComPort&) {
  }
}

void EndStepsQuietly(TComPort& port, TTiming& timing) {
  try {
    if (!port.Connected()) return;
    const std::unique_ptr<TLink> link = MakeLink(TLinkKind::Default, port, timing);
    EndSteps(*link);
  } catch (const EComPort&) {
  }
}

TOutcome SyncOutcome(const TBupdate& engine) {
  if (engine.CtsTooLate) return AnswerOutcome(TOutcomeKind::CtsTooLate, LongestCtsWaitMicros);
  if (!Synced(engine)) return AnswerOutcome(TOutcomeKind::NoAnswer, engine.EnableResponse);
  return {};
}

TOutcome TableOutcome(TBupdate& engine) {
  engine.Controller = FindCpu(engine.Signature);
  if (engine.Controller == nullptr) return AnswerOutcome(TOutcomeKind::UnknownController, engine.Signature);
  return {};
}

TOutcome IdentifyWithoutErasing(TBupdate& engine, TLink& link) {
  SyncAttempt(engine, link);
  if (TOutcome synced = SyncOutcome(engine); !synced.Ok()) return synced;
  if (engine.Signature == TBupdate::LockedSignature) return AnswerOutcome(TOutcomeKind::Locked, engine.Signature);
  if (TOutcome known = TableOutcome(engine); !known.Ok()) return known;
  engine.Observer.ControllerIdentified(engine.Cpu());
  // An ATmega part answers its signature whatever its lock bits; locked
  // against reading, it answers its flash and EEPROM with nothing that was
  // stored there.
  if (engine.Cpu().Family == TCpuFamily::ATmega && LockStateOf(engine, link, &engine.Cpu()).Mode == 3)
    return AnswerOutcome(TOutcomeKind::Locked, engine.Signature);
  return {};
}

TOutcome LoadFile(TBupdate& engine, const TProgramSource& program) {
  const TProgramFileResult loaded = LoadProgramFile(program, engine.FlashImage, engine.HighestWordAddress);
  if (loaded.Ok()) return {};
  return FileOutcome(loaded.Error, loaded.Message);
}
