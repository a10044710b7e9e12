#pragma once
// The thread that waits for CTS, DSR and DCD changes while a port is open.
// It only reports which lines changed; what to do with that (hand it to the
// window's thread) is its owner's business.
//
// After handing over the changes of one wait, the thread waits until each of
// them has been released, that is handled on the window's thread, before it
// waits for the next change. The notification reads the line when it runs,
// so changes that come meanwhile are not lost: they show in that reading or
// in the next wait. Without this pause a programming run, which toggles CTS
// some hundred thousand times, would flood the window's queue with
// notifications that each read the lines again. Stop() ends this pause too,
// so the thread never waits for the window's thread when the port closes.

#include "comport/device_backend.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class TLineWatcher {
public:
  // Must be called exactly once for each line handed over; any thread.
  using TRelease = std::function<void()>;
  // Called on the watcher thread once per changed line, in the order CTS,
  // DSR, RLSD, with that line's TLineBit.
  using TLineHandler = std::function<void(TLineBit line, TRelease release)>;

  TLineWatcher(TDeviceBackend& backend, TLineHandler onLineChange);
  ~TLineWatcher();
  TLineWatcher(const TLineWatcher&) = delete;
  TLineWatcher& operator=(const TLineWatcher&) = delete;

  // Ends the wait and joins the thread. Safe to call more than once.
  void Stop();

private:
  struct TGate;

  void Run();
  TRelease Ticket();
  void AwaitReleased();

  TDeviceBackend& Backend_;
  TLineHandler OnLineChange_;
  std::atomic<bool> Stopping_{false};
  // Shared with the releases, which may run after the watcher is gone.
  std::shared_ptr<TGate> Gate_;
  std::thread Thread_;  // last: it starts once everything above is ready
};
