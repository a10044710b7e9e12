#include "app/cli/stop_signals.h"

#include "app/cli/stop_request.h"

#include <windows.h>

namespace {

constexpr DWORD CloseGraceMs = 4500;  // the system ends the program after about 5 s

std::int64_t NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

void Acknowledge(const char* text, DWORD length) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, length, &written, nullptr);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const std::int64_t now = NowMs();
  if (event == CTRL_CLOSE_EVENT) {
    FirstStopRequest(TStopCause::Hangup, now);
    // Returning ends the program: wait here while the boards stop and the
    // log is written; the program ends on its own once they are done.
    Sleep(CloseGraceMs);
    return TRUE;
  }
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (FirstStopRequest(TStopCause::Interrupt, now)) {
    static const char text[] = "karven-cli: stopping at the next word; press Ctrl+C again to end at once\n";
    Acknowledge(text, sizeof text - 1);
    return TRUE;
  }
  // Not handled: the system's own handler ends the program.
  return SecondStopCounts(now) ? FALSE : TRUE;
}

}  // namespace

void InstallStopSignals(std::atomic<bool>& stop, std::atomic<TStopCause>& cause) {
  SetStopTargets(stop, cause);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}
