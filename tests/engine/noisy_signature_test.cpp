// One CTS sample read wrong while the signature comes in: the controller
// must not be taken for another one of the table.

#include "engine/controller_table.h"
#include "engine/outcome_words.h"
#include "engine/procedures/info_procedure.h"
#include "engine/procedures/update_procedure.h"
#include "tests/support/engine_fixture.h"
#include "tests/engine/flipped_cts_board.h"
#include "tests/support/object_file_writer.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

namespace {
using ::testing::ElementsAre;

// Programming Enable is samples 1..32 of the first attempt; signature byte 1
// answers during the fourth byte of the second read instruction, samples
// 89..96, least significant bit last. Flipping it turns a 90S8515 (1E9301)
// into a 90S4414 (1E9201).
constexpr std::size_t LastBitOfSignatureByte1 = 96;

class NoisySignatureTest : public TEngineTest {
protected:
  NoisySignatureTest() {
    Observer.ResetDisplays();
    Target = std::make_shared<TAvrTarget>(Clock, TAvrPart::AT90S8515);
    Attach(std::make_shared<TFlippedCtsBoard>(Target, LastBitOfSignatureByte1));
    TObjectFileWriter().Word(0, 0xBEEF).Word(1, 0x1234).WriteTo(Folder / "program.obj");
    ProgramFile = (Folder / "program.obj").string();
  }

  void ExpectBothReadsInTheMemo() const {
    ASSERT_EQ(Observer.Memo1.size(), 4u);
    EXPECT_EQ(Observer.Memo1[2], "001E9201") << "the flip missed the first signature read";
    EXPECT_EQ(Observer.Memo1[3], "001E9301");
  }

  void ExpectUntouchedAndClosed() const {
    EXPECT_EQ(Target->EraseCount(), 0);
    EXPECT_FALSE(Port.Connected());
    EXPECT_TRUE(Lines().Break);
  }

  TTempFolder Folder;
};

TEST_F(NoisySignatureTest, TheUpdateEndsAsForAFailedSyncWithoutErasing) {
  const TOutcome outcome = RunUpdate(Engine, Link, Named());

  EXPECT_EQ(outcome.Kind, TOutcomeKind::NoAnswer);
  ASSERT_EQ(Observer.ErrorBoxes.size(), 1u);
  EXPECT_EQ(Observer.ErrorBoxes[0].Text.substr(0, 11), "Sync Error:");
  ExpectBothReadsInTheMemo();
  ExpectUntouchedAndClosed();
  EXPECT_EQ(Engine.Controller, nullptr);
}

TEST_F(NoisySignatureTest, InfoNamesNoControllerEither) {
  const TInfoResult info = RunInfo(Engine, Link);

  EXPECT_EQ(info.Outcome.Kind, TOutcomeKind::NoAnswer);
  EXPECT_EQ(info.Controller, "");
  ExpectBothReadsInTheMemo();
  ExpectUntouchedAndClosed();
}

TEST_F(NoisySignatureTest, ANoisyBitOutsideTheSignatureReadsChangesNothing) {
  // The next attempt's reads agree, so the same board programs once the
  // noise has passed.
  const TOutcome first = RunUpdate(Engine, Link, Named());
  ASSERT_EQ(first.Kind, TOutcomeKind::NoAnswer);
  const TOutcome second = RunUpdate(Engine, Link, Named());
  EXPECT_TRUE(second.Ok()) << OutcomeMessage(second);
  EXPECT_EQ(Engine.Controller, &CpuTypes[2]);
  EXPECT_THAT(std::vector<std::string>(Observer.Memo1.end() - 2, Observer.Memo1.end()),
              ElementsAre("001E9301", "001E9301"));
}

}  // namespace
