#pragma once
// The thread that waits for CTS, DSR and DCD changes while a port is open.
// It only reports which lines changed; what to do with that (hand it to the
// window's thread) is its owner's business, and must not block, because
// Stop() waits for the thread to end.

#include "comport/device_backend.h"

#include <atomic>
#include <functional>
#include <thread>

class TLineWatcher {
public:
  // Called on the watcher thread once per changed line, in the order CTS,
  // DSR, RLSD, with that line's TLineBit.
  using TLineHandler = std::function<void(TLineBit line)>;

  TLineWatcher(TDeviceBackend& backend, TLineHandler onLineChange);
  ~TLineWatcher();
  TLineWatcher(const TLineWatcher&) = delete;
  TLineWatcher& operator=(const TLineWatcher&) = delete;

  // Ends the wait and joins the thread. Safe to call more than once.
  void Stop();

private:
  void Run();

  TDeviceBackend& Backend_;
  TLineHandler OnLineChange_;
  std::atomic<bool> Stopping_{false};
  std::thread Thread_;  // last: it starts once everything above is ready
};
