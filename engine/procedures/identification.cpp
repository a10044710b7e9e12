#include "engine/procedures/identification.h"

#include "engine/bupdate.h"
#include "engine/procedures/instructions.h"
#include "engine/links/link.h"
#include "engine/window_services.h"

#include <cstdio>

namespace {
constexpr std::uint32_t InStepMask = 0xFF00;
constexpr std::uint32_t InStepEcho = 0x5300;
}  // namespace

void SyncAttempt(TBupdate& engine) {
  // Level 0 lets the controller run (RESET high), level 1 pulls RESET low: programming mode.
  engine.Link().TargetLineLevel(false);
  engine.Link().TargetLineLevel(true);
  engine.EnableResponse = ProgrammingEnable(engine);
  engine.Signature = ReadSignature(engine);
  // One bit misread on CTS names another controller of the table; two reads
  // that agree make that unlikely enough.
  engine.SignatureAgain = ReadSignature(engine);
  engine.Main.AppendLog(HexText(engine.EnableResponse, 8));
  engine.Main.AppendLog(HexText(engine.Signature, 8));
  engine.Main.AppendLog(HexText(engine.SignatureAgain, 8));
}

bool InStep(std::uint32_t enableResponse) { return (enableResponse & InStepMask) == InStepEcho; }

bool SignatureSteady(const TBupdate& engine) { return engine.Signature == engine.SignatureAgain; }

bool Synced(const TBupdate& engine) { return InStep(engine.EnableResponse) && SignatureSteady(engine); }

std::int32_t FindCpu(const TBupdate& engine, std::uint32_t signature) {
  std::int32_t found = -1;
  for (int row = 0; row < static_cast<int>(engine.CpuTypes.size()); ++row)
    if (engine.CpuTypes[static_cast<std::size_t>(row)].Signature == signature) found = row;
  return found;
}

std::string HexText(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string SyncErrorText(std::uint32_t enableResponse) { return "Sync Error: \r" + HexText(enableResponse, 8); }

std::string UnknownControllerText(std::uint32_t signature) { return "Unknown Controller!\r" + HexText(signature, 6); }

std::string FileTooLargeText(std::int32_t words, int flashWords) {
  return "File too large!\r" + std::to_string(words) + " / " + std::to_string(flashWords) + " Words";
}
