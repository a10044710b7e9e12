// The window services of one board: the stop between words.

#include "app/cli/board_window.h"
#include "app/cli/outcome_line.h"

#include "app/cli/progress_display.h"
#include "comport/com_port.h"
#include "sim/sim_backend.h"
#include "sim/virtual_clock.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class BoardWindowTest : public ::testing::Test {
protected:
  TVirtualClock Clock;
  TSimBackend Backend{Clock};
  TComPort Port{Backend};
  std::ostringstream Out;
  TProgressDisplay Display{Out, false, {"COM1"}};
  std::atomic<bool> Stop{false};
  TBoardWindow Window{Port, Clock, Display, 0, Stop, "firmware.hex"};
};

TEST_F(BoardWindowTest, ThePumpThrowsOnceAStopWasAskedFor) {
  EXPECT_NO_THROW(Window.ProcessMessages());
  Stop = true;
  EXPECT_THROW(Window.ProcessMessages(), TStopRequested);
}

TEST(UpdateMessage, OnOneLineWithoutDoubleBlanks) {
  EXPECT_EQ(OneLine("Sync Error: \rFFFFFFFF"), "Sync Error: FFFFFFFF");
  EXPECT_EQ(OneLine("HEX-Error line 2:\rchecksum FF should be FE"), "HEX-Error line 2: checksum FF should be FE");
}

}  // namespace
