// The observer of one board: the stop between words.

#include "app/cli/board_observer.h"
#include "app/cli/outcome_line.h"

#include "app/cli/progress_display.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class BoardObserverTest : public ::testing::Test {
protected:
  TVirtualClock Clock;
  std::ostringstream Out;
  TProgressDisplay Display{Out, false, {"COM1"}};
  std::atomic<bool> Stop{false};
  TBoardObserver Observer{Clock, Display, 0, Stop};
};

TEST_F(BoardObserverTest, ThePumpThrowsOnceAStopWasAskedFor) {
  EXPECT_NO_THROW(Observer.Pump());
  Stop = true;
  EXPECT_THROW(Observer.Pump(), TStopRequested);
}

TEST(UpdateMessage, OnOneLineWithoutDoubleBlanks) {
  EXPECT_EQ(OneLine("Sync Error: \rFFFFFFFF"), "Sync Error: FFFFFFFF");
  EXPECT_EQ(OneLine("HEX-Error line 2:\rchecksum FF should be FE"), "HEX-Error line 2: checksum FF should be FE");
}

}  // namespace
