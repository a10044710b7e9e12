#pragma once
// One overlapped request, waited for together with a cancel event. Kept apart
// from the port so that the cancelling can be tested on any overlapped handle.

#include <windows.h>

#include <functional>

// Starts the request with the OVERLAPPED it is given; answers as the Win32
// call does (TRUE when done at once, else FALSE with GetLastError()).
using TOverlappedStart = std::function<BOOL(OVERLAPPED& overlapped)>;

// Returns 0 once the request has completed, `cancelled` when `cancelEvent`
// was set first, or the system's error number. Never returns while the request
// is still in flight, since the system writes its results until the end.
int AwaitOverlapped(HANDLE handle, HANDLE doneEvent, HANDLE cancelEvent, int cancelled,
                    const TOverlappedStart& start);
