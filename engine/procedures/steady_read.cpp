#include "engine/procedures/steady_read.h"

TOutcome ReadTwice(const TMemoryRead& read, const std::string& memory, std::vector<std::uint8_t>& bytes) {
  bytes = read();
  const std::vector<std::uint8_t> again = read();
  TOutcome outcome = Outcome(TOutcomeKind::ReadUnsteady);
  outcome.Detail = memory;
  for (std::size_t i = 0; i < bytes.size() || i < again.size(); ++i) {
    if (i < bytes.size() && i < again.size() && bytes[i] == again[i]) continue;
    if (outcome.Differing++ == 0) outcome.Address = static_cast<std::int32_t>(i);
  }
  if (outcome.Differing == 0) return {};
  bytes.clear();
  return outcome;
}
