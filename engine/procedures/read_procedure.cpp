#include "engine/procedures/read_procedure.h"

#include "engine/bupdate.h"
#include "engine/procedures/flash_read.h"
#include "engine/procedures/shared_steps.h"
#include "engine/procedures/steady_read.h"
#include "engine/run_observer.h"

TReadResult RunRead(TBupdate& engine, TLink& link) {
  TReadResult result;
  result.Outcome = OpenPort(link);
  if (!result.Outcome.Ok()) return result;
  result.Outcome = IdentifyWithoutErasing(engine, link);
  if (result.Outcome.Ok()) {
    const std::int32_t words = engine.Cpu().FlashWords;
    engine.Observer.ProgressBegins();
    result.Outcome = ReadTwice([&] { return ReadFlash(engine, link, words); }, "flash", result.Flash);
    result.Outcome.Words = words;
  }
  EndSteps(link);
  return result;
}
