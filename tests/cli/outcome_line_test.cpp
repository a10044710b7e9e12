// The command line's exit code and line for each kind of outcome.

#include "app/cli/outcome_line.h"

#include "comport/ecomport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(OutcomeLine, EveryKindHasTheExitCodeOfItsClass) {
  const std::vector<std::pair<TOutcomeKind, TExitCode>> table{
      {TOutcomeKind::Ok, TExitCode::Ok},
      {TOutcomeKind::FileNotFound, TExitCode::File},
      {TOutcomeKind::FileError, TExitCode::File},
      {TOutcomeKind::NoAnswer, TExitCode::NoAnswer},
      {TOutcomeKind::UnknownController, TExitCode::Controller},
      {TOutcomeKind::Locked, TExitCode::Controller},
      {TOutcomeKind::TooLarge, TExitCode::TooLarge},
      {TOutcomeKind::Mismatch, TExitCode::Mismatch},
      {TOutcomeKind::Differs, TExitCode::Mismatch},
      {TOutcomeKind::PortError, TExitCode::Port},
      {TOutcomeKind::Stopped, TExitCode::Interrupted},
  };
  for (const auto& [kind, code] : table) EXPECT_EQ(ExitCodeOf(kind), code) << static_cast<int>(kind);
}

TEST(OutcomeLine, APortFailureKeepsTheSystemsNumberAndTheComponentsText) {
  const TOutcome outcome = PortErrorOutcome(EComPort("Unable to open com port", 16));
  EXPECT_EQ(outcome.Kind, TOutcomeKind::PortError);
  EXPECT_EQ(outcome.Error, 16);
  EXPECT_EQ(OutcomeLine(outcome), "Unable to open com port (win error code: 16)");
}

TEST(OutcomeLine, SaysTheUpdatesMessagesOnOneLine) {
  EXPECT_EQ(OutcomeLine(AnswerOutcome(TOutcomeKind::NoAnswer, 0xFFFFFFFF)), "Sync Error: FFFFFFFF");
  EXPECT_EQ(OutcomeLine(DiffersOutcome(2, 40)), "2 of 40 words differ");
  EXPECT_EQ(OutcomeLine(Outcome(TOutcomeKind::Stopped)), "Stopped by Ctrl+C");
  EXPECT_EQ(OutcomeLine(TOutcome{}), "");
}

}  // namespace
