#include "engine/procedures/info_procedure.h"

#include "engine/bupdate.h"
#include "engine/procedures/shared_steps.h"

TInfoResult RunInfo(TBupdate& engine, TLink& link) {
  TInfoResult result;
  result.Outcome = OpenPort(link);
  if (!result.Outcome.Ok()) return result;
  result.Outcome = IdentifyWithoutErasing(engine, link);
  // Read while the controller is still in programming mode.
  // An ATmega part locked against reading is still known by its signature.
  const TCpuType* cpu = engine.Controller;
  if (result.Answered()) result.Lock = LockStateOf(engine, link, cpu);
  if (cpu != nullptr) {
    result.Fuses = ReadFuses(link, *cpu);
    if (result.Fuses) result.FuseReport = ReportFuses(*cpu, *result.Fuses);
  }
  EndSteps(link);
  result.Signature = engine.Signature;
  if (cpu != nullptr) {
    result.Controller = cpu->Name;
    result.FlashWords = cpu->FlashWords;
  }
  return result;
}
