#include "engine/procedures/info_procedure.h"

#include "engine/bupdate.h"
#include "engine/procedures/session.h"

TInfoResult RunInfo(TBupdate& engine) {
  TInfoResult result;
  result.Outcome = OpenPort(engine);
  if (!result.Outcome.Ok()) return result;
  result.Outcome = IdentifyWithoutErasing(engine);
  EndSteps(engine);
  result.Signature = engine.Signature;
  if (result.Outcome.Ok()) {
    const TCpuType& cpu = engine.CpuTypes[static_cast<std::size_t>(engine.CpuIndex)];
    result.Controller = cpu.Name;
    result.FlashWords = cpu.FlashWords;
  }
  return result;
}
