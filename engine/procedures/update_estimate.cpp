#include "engine/procedures/update_estimate.h"

#include "engine/bupdate.h"
#include "engine/controller_table.h"
#include "engine/links/link.h"
#include "engine/procedures/instructions.h"
#include "engine/run_observer.h"

namespace {
constexpr std::int64_t MicrosPerSecond = 1'000'000;
constexpr std::int64_t SecondsPerMinute = 60;
}  // namespace

// The erase's wait, every byte as the link writes it, and the target level
// that ends the update.
std::int64_t ExpectedFlashMicros(const TBupdate& engine, const TLink& link) {
  if (engine.Controller == nullptr || engine.Controller->Paged()) return 0;
  std::int64_t total = 0;
  for (const TByteWrite& write : FlashByteWrites(engine)) {
    const std::int64_t byte = link.ByteWriteMicros(write);
    if (byte == 0) return 0;
    total += byte;
  }
  return total + std::int64_t{engine.Controller->EraseWaitMs + TargetLevelSettleMs} * 1'000;
}

std::string AboutWords(std::int64_t micros) {
  const std::int64_t seconds = (micros + MicrosPerSecond / 2) / MicrosPerSecond;
  if (seconds <= 1) return "about 1 second";
  if (seconds < 2 * SecondsPerMinute) return "about " + std::to_string(seconds) + " seconds";
  return "about " + std::to_string((seconds + SecondsPerMinute / 2) / SecondsPerMinute) + " minutes";
}

void TellExpectedTime(TBupdate& engine, const TLink& link, const std::string& fasterLinkAdvice) {
  const std::int64_t micros = ExpectedFlashMicros(engine, link);
  if (micros == 0) return;
  engine.Observer.ExpectedTime({micros, micros > LongUpdateMicros ? fasterLinkAdvice : std::string()});
}

std::vector<std::string> ExpectedTimeLines(const TExpectedTime& expected) {
  std::vector<std::string> lines{"Expected time: " + AboutWords(expected.Micros) + " over this port"};
  if (!expected.FasterLinkAdvice.empty()) lines.push_back(expected.FasterLinkAdvice);
  return lines;
}
