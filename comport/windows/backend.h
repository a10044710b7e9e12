#pragma once
// The serial ports of a Windows machine, through the Win32 communications
// calls. The handle is opened for overlapped use so that the watcher thread
// can wait for a line change and still be woken when the port closes.

#include "comport/device_backend.h"
#include "comport/windows/overlapped_wait.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TWindowsBackend final : public TDeviceBackend {
public:
  // Highest port number the naming rule accepts: Windows numbers its COM
  // ports up to 256.
  static constexpr int MaxPortNumber = 256;
  static constexpr DWORD QueueSize = 1024;

  TWindowsBackend();
  ~TWindowsBackend() override;
  TWindowsBackend(const TWindowsBackend&) = delete;
  TWindowsBackend& operator=(const TWindowsBackend&) = delete;

  int EnumPorts(std::vector<std::string>& names) override;
  std::string CanonicalName(std::string_view given) const override;

  int Open(const std::string& canonicalName) override;
  // A port held by another program, a name with no port behind it.
  std::string OpenRefusalHint() const override { return OpenHint_; }
  int SetupComm() override;
  int SetCommState(int baud) override;
  int SetCommTimeouts() override;

  int SetDTR(bool on) override;
  int SetRTS(bool on) override;
  int SetBreak(bool on) override;
  int GetModemStatus(TModemLines& lines) override;

  int Purge() override;
  void Close() override;

  int WaitLineChange(unsigned& changed) override;
  void CancelWait() override;

private:
  int Escape(DWORD function);

  HANDLE Port_ = INVALID_HANDLE_VALUE;
  // Manual-reset: set by CancelWait, cleared by the next Open, so a cancel
  // that comes before the watcher starts waiting is not lost.
  HANDLE CancelEvent_ = nullptr;
  // Signalled by the system when the overlapped WaitCommEvent completes.
  HANDLE WaitDoneEvent_ = nullptr;
  std::string OpenHint_;
  // The watcher's WaitCommEvent and the mask it writes: on the heap, so that
  // one the driver never ends can be let go of without its memory being freed.
  struct TCommWait {
    TOverlappedRequest Request;
    DWORD Events = 0;
  };
  std::unique_ptr<TCommWait> Wait_;
};

// The hint for a refused CreateFile on a port; empty where the system's
// words say enough.
std::string WindowsOpenHint(DWORD error);

// The events the watcher waits for.
constexpr DWORD WatchedCommEvents = EV_CTS | EV_DSR | EV_RLSD;
// How long the close waits for a line wait that its withdrawal did not end.
constexpr DWORD CloseSettleLimitMs = 2000;

// "\\.\COMn": the device namespace form, the only one that reaches COM10 and
// above.
std::string WindowsDevicePath(const std::string& canonicalName);

// The line bits of a WaitCommEvent mask as TLineBit flags.
unsigned LineBitsFromCommEvents(DWORD events);
