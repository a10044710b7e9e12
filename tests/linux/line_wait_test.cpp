// Line-change waiting: what a wait reports, driven by a scripted status
// reader, either on a pty (whose driver cannot sleep on the lines, so the wait
// polls) or with a sleeper that blocks in read() on a pipe where a driver
// would sleep in TIOCMIWAIT, so that a cancel has a real system call to
// interrupt.

#include "comport/device_backend.h"
#include "comport/linux/line_wait.h"
#include "pseudo_terminal.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>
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

// Blocks in read() until a byte arrives: a line change, as the driver would
// report it.
class TPipeSleeper {
public:
  TPipeSleeper() {
    if (pipe(Fds_) != 0) throw std::runtime_error("pipe failed");
  }
  ~TPipeSleeper() {
    close(Fds_[0]);
    close(Fds_[1]);
  }
  TPipeSleeper(const TPipeSleeper&) = delete;
  TPipeSleeper& operator=(const TPipeSleeper&) = delete;

  TModemLineSleeper Sleeper() {
    return [this](int) {
      ++Sleeps;
      char byte = 0;
      return read(Fds_[0], &byte, 1) == 1 ? 0 : errno;
    };
  }

  void LineMoved() const { ASSERT_EQ(write(Fds_[1], "x", 1), 1); }

  std::atomic<int> Sleeps{0};

private:
  int Fds_[2] = {-1, -1};
};

// Nothing reaches a real descriptor: reads and sleeps are both stand-ins.
constexpr int NoDevice = -1;

TEST(ModemLineWait, SleepsInTheKernelWhereTheDriverCan) {
  TLineScript script({{0, 0}, {0, DCD}, {0, DCD}, {0, DCD | CTS}});
  TPipeSleeper sleeper;
  TModemLineWait wait(script.Reader(), sleeper.Sleeper());
  sleeper.LineMoved();
  unsigned changed = 0;
  ASSERT_EQ(wait.Wait(NoDevice, changed), 0);
  EXPECT_EQ(changed, static_cast<unsigned>(lbRLSD));
  sleeper.LineMoved();
  ASSERT_EQ(wait.Wait(NoDevice, changed), 0);
  EXPECT_EQ(changed, static_cast<unsigned>(lbCTS));
  EXPECT_FALSE(wait.Polling());
  EXPECT_EQ(sleeper.Sleeps, 2);
}

// The line moves after the status read but before the kernel's wait begins,
// so the driver never wakes the sleeper: the wait must still notice.
TEST(ModemLineWait, AChangeJustBeforeTheKernelSleepIsStillReported) {
  TLineScript script({{0, 0}, {0, CTS}});
  TPipeSleeper sleeper;
  TModemLineWait wait(script.Reader(), sleeper.Sleeper());
  unsigned changed = 0;
  auto waiting = std::async(std::launch::async, [&] { return wait.Wait(NoDevice, changed); });
  const bool reported = waiting.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!reported) wait.Cancel();
  ASSERT_TRUE(reported) << "the wait slept through the change";
  EXPECT_EQ(waiting.get(), 0);
  EXPECT_EQ(changed, static_cast<unsigned>(lbCTS));
  EXPECT_FALSE(wait.Polling());
}

TEST(ModemLineWait, ACancelInterruptsTheKernelSleep) {
  TLineScript script({{0, 0}});
  TPipeSleeper sleeper;
  TModemLineWait wait(script.Reader(), sleeper.Sleeper());
  auto waiting = std::async(std::launch::async, [&] {
    unsigned changed = 0;
    return wait.Wait(NoDevice, changed);
  });
  while (sleeper.Sleeps == 0) std::this_thread::yield();
  // The cancel may land before the read() begins; it is repeated until the
  // waiter has left, so it cannot be lost either way.
  wait.Cancel();
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), TDeviceBackend::WaitCancelled);
  EXPECT_FALSE(wait.Polling());
}

TEST(ModemLineWait, AFailedKernelSleepEndsTheWatching) {
  TLineScript script({{0, 0}});
  TPipeSleeper sleeper;
  TModemLineWait wait(script.Reader(), [&](int) {
    ++sleeper.Sleeps;
    return sleeper.Sleeps == 1 ? 0 : EIO;  // worked once, then the adapter was unplugged
  });
  unsigned changed = 0;
  EXPECT_EQ(wait.Wait(NoDevice, changed), EIO);
  EXPECT_EQ(changed, 0u);
}

}  // namespace
