#include "comport/linux/line_wait.h"

#include "comport/device_backend.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/ioctl.h>
#include <unistd.h>

// Older C libraries name the thread of a thread-directed timer signal only
// by the union member.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace {

constexpr int WatchedLines = TIOCM_CTS | TIOCM_DSR | TIOCM_CAR;

// Chosen from the real-time range so that it is nobody's default meaning.
int WakeSignal() { return SIGRTMIN + 3; }

void IgnoreWake(int) {}

// Installs the empty handler unless the signal already belongs to someone
// else; without SA_RESTART so the interrupted ioctl returns EINTR.
bool WakeHandlerInstalled() {
  struct sigaction current = {};
  if (sigaction(WakeSignal(), nullptr, &current) != 0) return false;
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == IgnoreWake) return true;
  if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return false;
  struct sigaction wake = {};
  wake.sa_handler = IgnoreWake;
  sigemptyset(&wake.sa_mask);
  return sigaction(WakeSignal(), &wake, nullptr) == 0;
}

// Called on the waiting thread: it must receive the signal, whatever mask it
// inherited.
bool WakeSignalReady() {
  if (!WakeHandlerInstalled()) return false;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, WakeSignal());
  return pthread_sigmask(SIG_UNBLOCK, &only, nullptr) == 0;
}

// The errors of a tty that has no modem lines or cannot sleep on them.
bool NotSupported(int error) { return error == ENOTTY || error == EINVAL; }

// Sends the wake signal to the calling thread every `interval` while it
// lives. Repeating, so that a first signal that lands before the sleep has
// begun cannot leave the sleep unbounded.
class TWakeAlarm {
public:
  explicit TWakeAlarm(std::chrono::milliseconds interval) {
    sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = WakeSignal();
    event.sigev_notify_thread_id = gettid();
    if (timer_create(CLOCK_MONOTONIC, &event, &Timer_) != 0) return;
    const auto nanos = std::chrono::nanoseconds(interval).count();
    itimerspec every = {};
    every.it_value.tv_sec = static_cast<time_t>(nanos / 1'000'000'000);
    every.it_value.tv_nsec = static_cast<long>(nanos % 1'000'000'000);
    every.it_interval = every.it_value;
    Armed_ = timer_settime(Timer_, 0, &every, nullptr) == 0;
    if (!Armed_) timer_delete(Timer_);
  }
  ~TWakeAlarm() {
    if (Armed_) timer_delete(Timer_);
  }
  TWakeAlarm(const TWakeAlarm&) = delete;
  TWakeAlarm& operator=(const TWakeAlarm&) = delete;

  bool Armed() const { return Armed_; }

private:
  timer_t Timer_{};
  bool Armed_ = false;
};

}  // namespace

int ReadModemBits(int fd, int& bits) { return ioctl(fd, TIOCMGET, &bits) == 0 ? 0 : errno; }

int SleepOnModemLines(int fd) { return ioctl(fd, TIOCMIWAIT, WatchedLines) == 0 ? 0 : errno; }

unsigned ChangedLines(int was, int now) {
  const int moved = was ^ now;
  unsigned changed = 0;
  if (moved & TIOCM_CTS) changed |= lbCTS;
  if (moved & TIOCM_DSR) changed |= lbDSR;
  if (moved & TIOCM_CAR) changed |= lbRLSD;
  return changed;
}

void TModemLineWait::Reset() {
  std::lock_guard guard(Lock_);
  Cancelled_ = false;
  Mode_ = TMode::Untried;
  HaveLastSeen_ = false;
  LastSeen_ = 0;
}

bool TModemLineWait::Polling() const {
  std::lock_guard guard(Lock_);
  return Mode_ == TMode::Poll;
}

void TModemLineWait::Cancel() {
  std::unique_lock guard(Lock_);
  Cancelled_ = true;
  Woken_.notify_all();
  // The waiter itself may cancel (it cannot wait for itself to leave).
  while (Waiting_ && !pthread_equal(Waiter_, pthread_self())) {
    if (InKernelWait_) pthread_kill(Waiter_, WakeSignal());
    Woken_.wait_for(guard, std::chrono::milliseconds(2));
  }
}

int TModemLineWait::Wait(int fd, unsigned& changed) {
  {
    std::lock_guard guard(Lock_);
    Waiting_ = true;
    Waiter_ = pthread_self();
  }
  const int result = WaitUntilChange(fd, changed);
  std::lock_guard guard(Lock_);
  Waiting_ = false;
  Woken_.notify_all();
  return result;
}

int TModemLineWait::WaitUntilChange(int fd, unsigned& changed) {
  changed = 0;
  for (;;) {
    if (const int error = CompareWithLastSeen(fd, changed); error != 0 || changed != 0) return error;
    const int result = Mode_ == TMode::Poll ? SleepUntilNextPoll() : SleepInKernel(fd);
    if (result == TDeviceBackend::WaitCancelled) return result;
    if (result == 0 || result == EINTR) continue;  // EINTR: a signal meant for someone else
    if (Mode_ == TMode::KernelWait || !NotSupported(result)) return result;
    std::lock_guard guard(Lock_);
    Mode_ = TMode::Poll;
  }
}

int TModemLineWait::CompareWithLastSeen(int fd, unsigned& changed) {
  {
    std::lock_guard guard(Lock_);
    if (Cancelled_) return TDeviceBackend::WaitCancelled;
  }
  int now = 0;
  if (const int error = Read_(fd, now); error != 0) {
    if (!NotSupported(error)) return error;
    now = LastSeen_;  // no lines to read: nothing can have changed
  }
  now &= WatchedLines;
  if (HaveLastSeen_) changed = ChangedLines(LastSeen_, now);
  HaveLastSeen_ = true;
  LastSeen_ = now;
  return 0;
}

int TModemLineWait::SleepUntilNextPoll() {
  std::unique_lock guard(Lock_);
  return Woken_.wait_for(guard, PollInterval, [this] { return Cancelled_; }) ? TDeviceBackend::WaitCancelled : 0;
}

int TModemLineWait::SleepInKernel(int fd) {
  if (!WakeSignalReady()) return ENOTTY;  // cannot be interrupted safely: poll instead
  // The kernel's wait starts from the lines as they are when it begins, so a
  // change since our status read would not end it: the alarm does.
  const TWakeAlarm recheck(RecheckInterval);
  if (!recheck.Armed()) return SleepUntilNextPoll();
  {
    std::lock_guard guard(Lock_);
    if (Cancelled_) return TDeviceBackend::WaitCancelled;
    InKernelWait_ = true;
  }
  const int result = Sleep_(fd);
  std::lock_guard guard(Lock_);
  InKernelWait_ = false;
  Woken_.notify_all();
  if (Cancelled_) return TDeviceBackend::WaitCancelled;
  if (result == 0) Mode_ = TMode::KernelWait;
  return result;
}
