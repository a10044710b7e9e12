#include "app/cli/stop_signals.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <ctime>
#include <unistd.h>
#endif

namespace {

// The one piece of state the handlers reach; lock-free, so safe in them.
std::atomic<bool>* Stop = nullptr;
std::atomic<TStopCause>* Cause = nullptr;
std::atomic<std::int64_t> FirstAtMs{0};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<TStopCause>::is_always_lock_free);
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// Long enough that the copies of one keystroke sent to a whole process
// group count once, short enough for a person who means it.
constexpr std::int64_t SecondSignalAfterMs = 500;

// True for the first stop request; for a later one, whether it ends the
// program at once.
bool FirstRequest(TStopCause cause, std::int64_t nowMs) {
  if (!Stop->exchange(true)) {
    Cause->store(cause);
    FirstAtMs.store(nowMs);
    return true;
  }
  return false;
}

bool SecondCounts(std::int64_t nowMs) { return nowMs - FirstAtMs.load() >= SecondSignalAfterMs; }

#ifdef _WIN32

constexpr DWORD CloseGraceMs = 4500;  // the system ends the program after about 5 s

std::int64_t NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

void Acknowledge(const char* text, DWORD length) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, length, &written, nullptr);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const std::int64_t now = NowMs();
  if (event == CTRL_CLOSE_EVENT) {
    FirstRequest(TStopCause::Hangup, now);
    // Returning ends the program: wait here while the boards stop and the
    // log is written; the program ends on its own once they are done.
    Sleep(CloseGraceMs);
    return TRUE;
  }
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (FirstRequest(TStopCause::Interrupt, now)) {
    static const char text[] = "karven-cli: stopping at the next word; press Ctrl+C again to end at once\n";
    Acknowledge(text, sizeof text - 1);
    return TRUE;
  }
  // Not handled: the system's own handler ends the program.
  return SecondCounts(now) ? FALSE : TRUE;
}

#else

std::int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

TStopCause CauseOf(int signal) {
  if (signal == SIGTERM) return TStopCause::Terminate;
  if (signal == SIGHUP) return TStopCause::Hangup;
  return TStopCause::Interrupt;
}

void Acknowledge(int signal) {
  static const char interrupt[] = "\nkarven-cli: stopping at the next word; press Ctrl+C again to end at once\n";
  static const char terminate[] = "karven-cli: SIGTERM: stopping at the next word\n";
  static const char hangup[] = "karven-cli: SIGHUP: stopping at the next word\n";
  const char* text = signal == SIGTERM ? terminate : signal == SIGHUP ? hangup : interrupt;
  const std::size_t length = signal == SIGTERM ? sizeof terminate : signal == SIGHUP ? sizeof hangup : sizeof interrupt;
  // Nothing to do when standard error is gone as well.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, length - 1);
}

extern "C" void OnStopSignal(int signal) {
  const int savedErrno = errno;
  const std::int64_t now = NowMs();
  if (FirstRequest(CauseOf(signal), now)) {
    Acknowledge(signal);
  } else if (SecondCounts(now)) {
    // The signal is blocked while its handler runs: with the default
    // action back it ends the program as soon as this returns.
    std::signal(signal, SIG_DFL);
    raise(signal);
  }
  errno = savedErrno;
}

#endif

}  // namespace

void InstallStopSignals(std::atomic<bool>& stop, std::atomic<TStopCause>& cause) {
  Stop = &stop;
  Cause = &cause;
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Every stop signal is held off while one is handled, so that two never
  // race for the first place.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
  // The port's system calls go on as if nothing happened; the boards see
  // the stop at the next word.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
#endif
}
