// Line-change waiting: what a wait reports, driven by a scripted status
// reader on a pty (whose driver cannot sleep on the lines, so the wait polls).

#include "comport/device_backend.h"
#include "comport/linux/modem_line_wait.h"
#include "pseudo_terminal.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/ioctl.h>
#include <utility>
#include <vector>

namespace {

struct TChangeCase {
  int Was;
  int Now;
  unsigned Changed;
};

const TChangeCase ChangeCases[] = {
    {0, 0, 0},
    {0, TIOCM_CTS, lbCTS},
    {TIOCM_CTS, 0, lbCTS},
    {TIOCM_DSR, TIOCM_CAR, lbDSR | lbRLSD},
    {TIOCM_CTS | TIOCM_DSR | TIOCM_CAR, 0, lbCTS | lbDSR | lbRLSD},
    {0, TIOCM_RNG | TIOCM_DTR | TIOCM_RTS, 0},  // outputs and ring are not watched
};

TEST(ModemLineWait, ReportsTheWatchedLinesThatDiffer) {
  for (const TChangeCase& c : ChangeCases) {
    SCOPED_TRACE(testing::Message() << c.Was << " -> " << c.Now);
    EXPECT_EQ(ChangedLines(c.Was, c.Now), c.Changed);
  }
}

// One answer per status read, in order; the last one repeats.
class TLineScript {
public:
  struct TStep {
    int Error;
    int Bits;
  };

  explicit TLineScript(std::vector<TStep> steps) : Steps_(std::move(steps)) {}

  TModemBitsReader Reader() {
    return [this](int, int& bits) {
      std::lock_guard guard(Lock_);
      const TStep& step = Steps_[Next_ < Steps_.size() ? Next_++ : Steps_.size() - 1];
      bits = step.Bits;
      return step.Error;
    };
  }

private:
  std::mutex Lock_;
  std::vector<TStep> Steps_;
  std::size_t Next_ = 0;
};

constexpr int CTS = TIOCM_CTS;
constexpr int DSR = TIOCM_DSR;
constexpr int DCD = TIOCM_CAR;

TEST(ModemLineWait, ReportsEachChangeAgainstTheStateSeenLast) {
  TPseudoTerminal pty;
  TLineScript script({{0, 0}, {0, 0}, {0, CTS}, {0, CTS | DSR}, {0, DSR | DCD}, {0, DSR | DCD | TIOCM_RNG}, {0, 0}});
  TModemLineWait wait(script.Reader());
  const unsigned expected[] = {lbCTS, lbDSR, lbCTS | lbRLSD, lbDSR | lbRLSD};
  for (unsigned changed : expected) {
    unsigned seen = 0;
    ASSERT_EQ(wait.Wait(pty.Master(), seen), 0);
    EXPECT_EQ(seen, changed);
  }
  EXPECT_TRUE(wait.Polling());
}

TEST(ModemLineWait, AFailedStatusReadEndsTheWait) {
  TPseudoTerminal pty;
  TLineScript script({{0, CTS}, {0, CTS}, {EIO, 0}});
  TModemLineWait wait(script.Reader());
  unsigned changed = 99;
  EXPECT_EQ(wait.Wait(pty.Master(), changed), EIO);
  EXPECT_EQ(changed, 0u);
}

// A tty without modem lines has nothing that could change: its reads are
// taken as the state seen last, so the line coming back is seen against it.
TEST(ModemLineWait, AReadWithoutModemLinesIsNoChange) {
  TPseudoTerminal pty;
  TLineScript script({{0, CTS}, {ENOTTY, 0}, {EINVAL, 0}, {ENOTTY, 0}, {0, CTS | DSR}});
  TModemLineWait wait(script.Reader());
  unsigned changed = 0;
  EXPECT_EQ(wait.Wait(pty.Master(), changed), 0);
  EXPECT_EQ(changed, static_cast<unsigned>(lbDSR));
}

TEST(ModemLineWait, ResetForgetsTheStateSeenAndTheCancel) {
  TPseudoTerminal pty;
  TLineScript script({{0, 0}, {0, CTS}, {0, 0}, {0, 0}, {0, DSR}});
  TModemLineWait wait(script.Reader());
  unsigned changed = 0;
  ASSERT_EQ(wait.Wait(pty.Master(), changed), 0);
  wait.Cancel();
  EXPECT_EQ(wait.Wait(pty.Master(), changed), TDeviceBackend::WaitCancelled);
  wait.Reset();
  EXPECT_FALSE(wait.Polling());
  // The first read after the reset (0) is the new starting point, not a
  // change against the CTS seen before.
  ASSERT_EQ(wait.Wait(pty.Master(), changed), 0);
  EXPECT_EQ(changed, static_cast<unsigned>(lbDSR));
}

}  // namespace
