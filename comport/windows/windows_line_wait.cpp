// Watching CTS, DSR and RLSD: an overlapped WaitCommEvent, waited on together
// with the cancel event so that closing never hangs on a quiet line.
#include "comport/windows/windows_backend.h"

namespace {
bool IsSignalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
}  // namespace

unsigned LineBitsFromCommEvents(DWORD events) {
  unsigned bits = 0;
  if (events & EV_CTS) bits |= lbCTS;
  if (events & EV_DSR) bits |= lbDSR;
  if (events & EV_RLSD) bits |= lbRLSD;
  return bits;
}

int TWindowsBackend::WaitLineChange(unsigned& changed) {
  for (;;) {
    if (IsSignalled(CancelEvent_)) return WaitCancelled;

    OVERLAPPED overlapped{};
    overlapped.hEvent = WaitDoneEvent_;
    ResetEvent(WaitDoneEvent_);
    DWORD events = 0;
    if (!WaitCommEvent(Port_, &events, &overlapped)) {
      const DWORD error = GetLastError();
      if (error != ERROR_IO_PENDING) return static_cast<int>(error);

      const HANDLE handles[] = {WaitDoneEvent_, CancelEvent_};
      const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
      if (woken != WAIT_OBJECT_0) {
        // The request still refers to `overlapped` and `events`: it must be
        // finished before they go out of scope.
        CancelIoEx(Port_, &overlapped);
        DWORD ignored = 0;
        GetOverlappedResult(Port_, &overlapped, &ignored, TRUE);
        if (woken == WAIT_OBJECT_0 + 1) return WaitCancelled;
        return static_cast<int>(GetLastError());
      }
      DWORD ignored = 0;
      if (!GetOverlappedResult(Port_, &overlapped, &ignored, FALSE))
        return static_cast<int>(GetLastError());
    }
    // A mask of none of our events comes back when the mask is changed during
    // a wait; that is not a line change, so wait again.
    changed = LineBitsFromCommEvents(events);
    if (changed != 0) return 0;
  }
}

void TWindowsBackend::CancelWait() {
  // Only the event: the watcher cancels its own request, so no handle is
  // touched from two threads at once.
  if (CancelEvent_) SetEvent(CancelEvent_);
}
