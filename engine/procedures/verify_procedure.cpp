#include "engine/procedures/verify_procedure.h"

#include "engine/bupdate.h"
#include "engine/files/program_file.h"
#include "engine/procedures/shared_steps.h"
#include "engine/run_observer.h"

namespace {
TOutcome LoadAndCompare(TBupdate& engine, TLink& link, const TProgramSource& program, std::size_t keepFirst,
                        TFlashComparison& comparison) {
  if (TOutcome identified = IdentifyWithoutErasing(engine, link); !identified.Ok()) return identified;
  engine.Observer.ProgressBegins();
  if (TOutcome loaded = LoadFile(engine, program); !loaded.Ok()) return loaded;
  const std::int32_t words = engine.WordCount();
  const std::int32_t flashWords = engine.Cpu().FlashWords;
  if (words > flashWords) return TooLargeOutcome(words, flashWords);
  comparison = CompareFlash(engine, link, keepFirst);
  TOutcome outcome = comparison.Differing == 0 ? TOutcome{} : DiffersOutcome(comparison.Differing, words);
  outcome.Words = words;
  return outcome;
}
}  // namespace

TVerifyResult RunVerify(TBupdate& engine, TLink& link, const TProgramSource& program, std::size_t keepFirst) {
  TVerifyResult result;
  if (!ProgramFilePresent(program)) {
    result.Outcome = Outcome(TOutcomeKind::FileNotFound);
    return result;
  }
  result.Outcome = OpenPort(link);
  if (!result.Outcome.Ok()) return result;
  result.Outcome = LoadAndCompare(engine, link, program, keepFirst, result.Comparison);
  EndSteps(link);
  return result;
}
