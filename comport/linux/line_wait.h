#pragma once
// Waits for a change of CTS, DSR or DCD on an open tty, for the component's
// watcher thread.
//
// Drivers that support TIOCMIWAIT sleep in the kernel until a line moves; a
// cancel then interrupts that ioctl with a signal whose handler does nothing
// and is installed without SA_RESTART, sent again until the waiter has left
// the ioctl (a signal that lands just before the ioctl would be lost).
// A line that moves between the status read and the start of that ioctl
// does not wake it, so the same signal also ends the sleep every
// RecheckInterval and the lines are read again: a change is reported at
// most that late, never only at the next change.
// Drivers without TIOCMIWAIT (a pty, some adapters), or a process where
// that signal already has another owner, are polled with TIOCMGET every
// 10 ms instead, and a cancel wakes the poll at once. A tty without modem
// lines at all (the status read fails with ENOTTY or EINVAL) never reports a
// change and waits for the cancel.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <utility>

// The TLineBit flags of the watched lines that differ between two TIOCMGET
// words.
unsigned ChangedLines(int was, int now);

// Reads the TIOCM_* bits of a tty; returns 0 or the errno.
using TModemBitsReader = std::function<int(int fd, int& bits)>;
int ReadModemBits(int fd, int& bits);

// Sleeps in the kernel until a watched line moves (TIOCMIWAIT); returns 0 or
// the errno (EINTR when a signal ended it).
using TModemLineSleeper = std::function<int(int fd)>;
int SleepOnModemLines(int fd);

class TModemLineWait {
public:
  static constexpr std::chrono::milliseconds PollInterval{10};
  // Short enough that a panel of the I/O Test page never looks stale to the
  // eye, long enough that an idle port costs next to nothing.
  static constexpr std::chrono::milliseconds RecheckInterval{100};

  // Tests hand in a reader that plays a script of line states, and a
  // sleeper that blocks in some other interruptible call.
  explicit TModemLineWait(TModemBitsReader read = ReadModemBits, TModemLineSleeper sleep = SleepOnModemLines)
      : Read_(std::move(read)), Sleep_(std::move(sleep)) {}

  // Forgets the last state seen and any cancel; called at every opening.
  void Reset();

  // Blocks until CTS, DSR or DCD differ from the state seen last (the first
  // call only takes that state) and sets `changed` to TLineBit flags. Returns
  // 0, TDeviceBackend::WaitCancelled, or the errno that ends the watching.
  int Wait(int fd, unsigned& changed);

  // From any thread: makes a running or later Wait return WaitCancelled,
  // and returns once a running Wait has left, so that the port can be
  // closed right after it.
  void Cancel();

  // True once a Wait has found that the driver cannot sleep on the lines.
  bool Polling() const;

private:
  enum class TMode { Untried, KernelWait, Poll };

  int WaitUntilChange(int fd, unsigned& changed);
  int CompareWithLastSeen(int fd, unsigned& changed);
  int SleepUntilNextPoll();
  int SleepInKernel(int fd);

  TModemBitsReader Read_;
  TModemLineSleeper Sleep_;

  mutable std::mutex Lock_;
  std::condition_variable Woken_;
  bool Cancelled_ = false;
  bool Waiting_ = false;
  bool InKernelWait_ = false;
  pthread_t Waiter_{};

  // Used by the waiting thread only.
  TMode Mode_ = TMode::Untried;
  bool HaveLastSeen_ = false;
  int LastSeen_ = 0;
};
