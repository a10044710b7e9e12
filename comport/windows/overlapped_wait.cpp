#include "comport/windows/overlapped_wait.h"

int AwaitOverlapped(HANDLE handle, HANDLE doneEvent, HANDLE cancelEvent, int cancelled,
                    const TOverlappedStart& start) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = doneEvent;
  ResetEvent(doneEvent);
  if (start(overlapped)) return 0;
  const DWORD error = GetLastError();
  if (error != ERROR_IO_PENDING) return static_cast<int>(error);

  const HANDLE events[] = {doneEvent, cancelEvent};
  const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
  DWORD transferred = 0;
  if (woken == WAIT_OBJECT_0) {
    return GetOverlappedResult(handle, &overlapped, &transferred, FALSE) ? 0 : static_cast<int>(GetLastError());
  }
  const DWORD waitError = woken == WAIT_OBJECT_0 + 1 ? 0 : GetLastError();
  // The request still refers to `overlapped` and to the caller's buffers: it
  // must be finished before they go out of scope.
  CancelIoEx(handle, &overlapped);
  GetOverlappedResult(handle, &overlapped, &transferred, TRUE);
  return waitError == 0 ? cancelled : static_cast<int>(waitError);
}
