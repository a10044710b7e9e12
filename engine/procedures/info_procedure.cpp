#include "engine/procedures/info_procedure.h"

#include "engine/bupdate.h"
#include "engine/procedures/session.h"

TInfoResult RunInfo(TBupdate& engine, TLink& link) {
  TInfoResult result;
  result.Outcome = OpenPort(link);
  if (!result.Outcome.Ok()) return result;
  result.Outcome = IdentifyWithoutErasing(engine, link);
  // Read while the controller is still in programming mode.
  if (result.Answered()) result.Lock = LockStateOf(engine, link, result.Outcome.Ok() ? &engine.Cpu() : nullptr);
  EndSteps(link);
  result.Signature = engine.Signature;
  if (result.Outcome.Ok()) {
    result.Controller = engine.Cpu().Name;
    result.FlashWords = engine.Cpu().FlashWords;
  }
  return result;
}
