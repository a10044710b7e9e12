#include "app/cli/stop_signals.h"

#include "app/cli/stop_request.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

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
  if (FirstStopRequest(CauseOf(signal), now)) {
    Acknowledge(signal);
  } else if (SecondStopCounts(now)) {
    // The signal is blocked while its handler runs: with the default
    // action back it ends the program as soon as this returns.
    std::signal(signal, SIG_DFL);
    raise(signal);
  }
  errno = savedErrno;
}

}  // namespace

void InstallStopSignals(std::atomic<bool>& stop, std::atomic<TStopCause>& cause) {
  SetStopTargets(stop, cause);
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
}
