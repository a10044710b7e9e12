// Watching CTS, DSR and RLSD: an overlapped WaitCommEvent, waited on together
// with the cancel event so that closing never hangs on a quiet line.
#include "comport/windows/overlapped_wait.h"
#include "comport/windows/backend.h"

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
    if (Wait_->Request.InFlight) return WaitCancelled;  // only a close ends that one
    DWORD& events = Wait_->Events;
    events = 0;
    const int result = AwaitOverlapped(
        Port_, Wait_->Request, CancelEvent_, WaitCancelled,
        [&](OVERLAPPED& overlapped) { return WaitCommEvent(Port_, &events, &overlapped); },
        // Setting the mask again ends a pending WaitCommEvent on every
        // driver, as Windows documents; the cancel alone does not on all.
        [this] { SetCommMask(Port_, WatchedCommEvents); });
    if (result != 0) return result;
    // A mask of none of our events comes back when the mask is set during a
    // wait; that is not a line change, so wait again.
    changed = LineBitsFromCommEvents(events);
    if (changed != 0) return 0;
  }
}

void TWindowsBackend::CancelWait() {
  // Only the event: the watcher cancels its own request, so no handle is
  // touched from two threads at once.
  if (CancelEvent_) SetEvent(CancelEvent_);
}
