#pragma once
// One overlapped request, waited for together with a cancel event. Kept apart
// from the port so that the cancelling can be tested on any overlapped handle.

#include <windows.h>

#include <functional>

// The system writes into the OVERLAPPED (and the request's buffers) until the
// request has ended, so it lives as long as the request may: with the port,
// not on the waiting thread's stack. `Overlapped.hEvent` is the caller's
// manual-reset event.
struct TOverlappedRequest {
  OVERLAPPED Overlapped{};
  // True while the system still owns the request: it could not be withdrawn
  // in time, and ends only when its handle is closed.
  bool InFlight = false;
};

// Starts the request with the OVERLAPPED it is given; answers as the Win32
// call does (TRUE when done at once, else FALSE with GetLastError()).
using TOverlappedStart = std::function<BOOL(OVERLAPPED& overlapped)>;
// What makes the request's driver end it, before the cancel: drivers differ
// in which of the two they honour (for WaitCommEvent, setting the mask again).
using TOverlappedWithdraw = std::function<void()>;

// How long a withdrawn request may take to end before the wait gives up on it.
constexpr DWORD WithdrawLimitMs = 500;

// Returns 0 once the request has completed, `cancelled` when `cancelEvent`
// was set first, or the system's error number. When cancelled, the request is
// withdrawn and waited for at most `limitMs`; one that is still in flight
// then is left to the closing of the handle (`request.InFlight`).
int AwaitOverlapped(HANDLE handle, TOverlappedRequest& request, HANDLE cancelEvent, int cancelled,
                    const TOverlappedStart& start, const TOverlappedWithdraw& withdraw,
                    DWORD limitMs = WithdrawLimitMs);

// After the handle was closed: waits at most `limitMs` for a request left in
// flight to end. False when it has still not ended; its memory must then
// never be reused or freed.
bool SettleAfterClose(TOverlappedRequest& request, DWORD limitMs);
