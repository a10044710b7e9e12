#include "comport/windows/overlapped_wait.h"

namespace {

bool Ended(const TOverlappedRequest& request, DWORD limitMs) {
  return WaitForSingleObject(request.Overlapped.hEvent, limitMs) == WAIT_OBJECT_0;
}

// Both ways of ending a request, since drivers differ in which one they
// honour (wine's serial layer ignores the cancel of a pending WaitCommEvent
// and answers ERROR_NOT_FOUND). Then a bounded wait: a request that is still
// in flight keeps its memory, and the caller must not wait for it for ever.
void Withdraw(HANDLE handle, TOverlappedRequest& request, const TOverlappedWithdraw& withdraw, DWORD limitMs) {
  if (withdraw) withdraw();
  // A failed cancel (ERROR_NOT_FOUND) means the request has ended already or
  // the driver does not know it; the bounded wait below tells which.
  if (!Ended(request, 0)) CancelIoEx(handle, &request.Overlapped);
  if (!Ended(request, limitMs)) {
    request.InFlight = true;
    return;
  }
  DWORD transferred = 0;
  GetOverlappedResult(handle, &request.Overlapped, &transferred, FALSE);
}

}  // namespace

int AwaitOverlapped(HANDLE handle, TOverlappedRequest& request, HANDLE cancelEvent, int cancelled,
                    const TOverlappedStart& start, const TOverlappedWithdraw& withdraw, DWORD limitMs) {
  const HANDLE doneEvent = request.Overlapped.hEvent;
  request.Overlapped = OVERLAPPED{};
  request.Overlapped.hEvent = doneEvent;
  request.InFlight = false;
  ResetEvent(doneEvent);
  if (start(request.Overlapped)) return 0;
  const DWORD error = GetLastError();
  if (error != ERROR_IO_PENDING) return static_cast<int>(error);

  const HANDLE events[] = {doneEvent, cancelEvent};
  const DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
  DWORD transferred = 0;
  if (woken == WAIT_OBJECT_0) {
    return GetOverlappedResult(handle, &request.Overlapped, &transferred, FALSE) ? 0 : static_cast<int>(GetLastError());
  }
  const DWORD waitError = woken == WAIT_OBJECT_0 + 1 ? 0 : GetLastError();
  Withdraw(handle, request, withdraw, limitMs);
  return waitError == 0 ? cancelled : static_cast<int>(waitError);
}

bool SettleAfterClose(TOverlappedRequest& request, DWORD limitMs) {
  if (!request.InFlight) return true;
  if (!Ended(request, limitMs)) return false;
  request.InFlight = false;
  return true;
}
