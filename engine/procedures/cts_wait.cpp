#include "engine/procedures/cts_wait.h"

#include "engine/links/cts_freshness.h"
#include "engine/links/link.h"
#include "engine/procedures/identification.h"
#include "engine/procedures/instructions.h"

#include <array>
#include <cstdint>

namespace {
// Doubling from a USB frame's eighth (a high-speed microframe) up to the
// bound: a status a report interval late is shown right from the first
// wait of that interval or more.
constexpr std::array<std::int64_t, 7> Waits{0, 125, 250, 500, 1'000, 2'000, LongestCtsWaitMicros};
// A wait near a report interval can read right by chance once; three times
// over, with all of a signature's bits alike, it does not.
constexpr int TimesRight = 3;

constexpr std::uint32_t NothingDriven = 0xFFFFFFFF;  // CTS off throughout
constexpr std::uint32_t StuckOn = 0x00000000;        // CTS on throughout

struct TAnswers {
  std::uint32_t Enable = 0;
  std::uint32_t Signature = 0;
};

// The part stays in programming mode and in step throughout: a read that
// comes late misses no edge.
TAnswers Ask(TLink& link) {
  TAnswers answers;
  answers.Enable = link.QuickExchange(ProgrammingEnableInstruction());
  answers.Signature = QuickSignature(link);
  return answers;
}

// In step and the same signature every time; `answered` notes any sign of
// a controller.
bool ReadsRight(TLink& link, bool& answered) {
  const TAnswers first = Ask(link);
  answered = answered || (first.Enable != NothingDriven && first.Enable != StuckOn);
  if (!InStep(first.Enable)) return false;
  for (int time = 1; time < TimesRight; ++time) {
    const TAnswers again = Ask(link);
    if (!InStep(again.Enable) || again.Signature != first.Signature) return false;
  }
  return true;
}

bool PortShowsChangesAtOnce(const TCtsFreshness& fresh) {
  return fresh.QuickestLineCallMicros < TCtsFreshness::QuickLineCallMicros;
}

TCtsWaitFinding Settle(TCtsFreshness& fresh, std::int64_t wait, bool tooLate) {
  fresh.WaitMicros = wait;
  fresh.Learned = true;
  fresh.TooLate = tooLate;
  return tooLate ? TCtsWaitFinding::TooLate : TCtsWaitFinding::Ready;
}
}  // namespace

TCtsWaitFinding LearnCtsWait(TLink& link) {
  TCtsFreshness* fresh = link.CtsFreshness();
  if (fresh == nullptr) return TCtsWaitFinding::Ready;
  if (fresh->Learned) return fresh->TooLate ? TCtsWaitFinding::TooLate : TCtsWaitFinding::Ready;
  if (PortShowsChangesAtOnce(*fresh)) {
    fresh->Learned = true;
    return TCtsWaitFinding::Ready;
  }
  bool answered = false;
  for (const std::int64_t wait : Waits) {
    fresh->WaitMicros = wait;
    if (ReadsRight(link, answered)) return Settle(*fresh, wait, false);
  }
  // Nothing that looks like a controller: the sync's own reads tell why.
  return Settle(*fresh, 0, answered);
}
