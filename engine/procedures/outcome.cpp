#include "engine/procedures/outcome.h"

#include "engine/procedures/identification.h"

#include <atomic>

namespace {
std::atomic<TOutcomeWords> OtherWords{nullptr};

std::string OwnWords(const TOutcome& outcome) {
  switch (outcome.Kind) {
    case TOutcomeKind::Ok: return {};
    case TOutcomeKind::FileNotFound: return "File not found!";
    case TOutcomeKind::FileError: return outcome.Detail;
    case TOutcomeKind::NoAnswer: return SyncErrorText(outcome.Value);
    case TOutcomeKind::UnknownController: return UnknownControllerText(outcome.Value);
    case TOutcomeKind::Locked: return "Locked controller!\r" + HexText(outcome.Value, 6);
    case TOutcomeKind::TooLarge: return FileTooLargeText(outcome.Words, outcome.FlashWords);
    case TOutcomeKind::Mismatch: return "Write Error!";
    case TOutcomeKind::Differs:
      return std::to_string(outcome.Differing) + " of " + std::to_string(outcome.Words) + " words differ";
    case TOutcomeKind::PortError: return outcome.Detail;
    case TOutcomeKind::Stopped: return "Stopped";
  }
  return {};
}
}  // namespace

std::string OutcomeMessage(const TOutcome& outcome) {
  if (const TOutcomeWords words = OtherWords.load(); words != nullptr) return words(outcome);
  return OwnWords(outcome);
}

TOutcomeWords SetOutcomeWords(TOutcomeWords words) { return OtherWords.exchange(words); }
