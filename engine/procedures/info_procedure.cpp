#include "engine/procedures/info_procedure.h"

#include "engine/bupdate.h"
#include "engine/procedures/session.h"

TInfoResult RunInfo(TBupdate& engine) {
  TInfoResult result;
  result.Outcome = OpenPort(engine);
  if (!result.Outcome.Ok()) return result;
  result.Outcome = IdentifyWithoutErasing(engine);
  // Read while the controller is still in programming mode.
  if (result.Answered()) result.Lock = LockStateOf(engine, result.Outcome.Ok() ? &engine.CpuTypes[static_cast<std::size_t>(engine.CpuIndex)] : nullptr);
  EndSteps(engine);
  result.Signature = engine.Signature;
  if (result.Outcome.Ok()) {
    const TCpuType& cpu = engine.CpuTypes[static_cast<std::size_t>(engine.CpuIndex)];
    result.Controller = cpu.Name;
    result.FlashWords = cpu.FlashWords;
  }
  return result;
}
