#include "engine/procedures/read_procedure.h"

#include "engine/bupdate.h"
#include "engine/procedures/flash_read.h"
#include "engine/procedures/session.h"
#include "engine/window_services.h"

TReadResult RunRead(TBupdate& engine) {
  TReadResult result;
  result.Outcome = OpenPort(engine);
  if (!result.Outcome.Ok()) return result;
  result.Outcome = IdentifyWithoutErasing(engine);
  if (result.Outcome.Ok()) {
    const std::int32_t words = engine.CpuTypes[static_cast<std::size_t>(engine.CpuIndex)].FlashWords;
    engine.Main.SetGaugeVisible(true);
    result.Flash = ReadFlash(engine, words);
    result.Outcome.Words = words;
  }
  EndSteps(engine);
  return result;
}
