#include "engine/procedures/identification.h"

#include "engine/bupdate.h"
#include "engine/procedures/cts_wait.h"
#include "engine/procedures/instructions.h"
#include "engine/links/link.h"
#include "engine/outcome_words.h"
#include "engine/run_observer.h"

namespace {
constexpr std::uint32_t InStepMask = 0xFF00;
constexpr std::uint32_t InStepEcho = 0x5300;
}  // namespace

void SyncAttempt(TBupdate& engine, TLink& link) {
  // Nothing is known of the controller on the port until it has answered.
  engine.Controller = nullptr;
  // Level 0 lets the controller run (RESET high), level 1 pulls RESET low: programming mode.
  link.TargetLineLevel(false);
  link.TargetLineLevel(true);
  // Before anything is believed of the port, it has shown how late it
  // shows the controller's answers; a port too late is not asked at all.
  engine.CtsTooLate = LearnCtsWait(link) == TCtsWaitFinding::TooLate;
  if (engine.CtsTooLate) return;
  engine.EnableResponse = ProgrammingEnable(link);
  engine.Signature = ReadSignature(link);
  // One bit misread on CTS names another controller of the table; two reads
  // that agree make that unlikely enough.
  engine.SignatureAgain = ReadSignature(link);
  engine.Observer.LogLine(HexText(engine.EnableResponse, 8));
  engine.Observer.LogLine(HexText(engine.Signature, 8));
  engine.Observer.LogLine(HexText(engine.SignatureAgain, 8));
}

bool InStep(std::uint32_t enableResponse) { return (enableResponse & InStepMask) == InStepEcho; }

bool SignatureSteady(const TBupdate& engine) { return engine.Signature == engine.SignatureAgain; }

bool Synced(const TBupdate& engine) { return InStep(engine.EnableResponse) && SignatureSteady(engine); }
