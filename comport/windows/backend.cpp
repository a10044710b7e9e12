#include "comport/windows/backend.h"

#include "comport/windows/port_list.h"

namespace {
// The result of one Win32 call as the component wants it.
int ResultOf(BOOL ok) { return ok ? 0 : static_cast<int>(GetLastError()); }
}  // namespace

std::string WindowsDevicePath(const std::string& canonicalName) { return "\\\\.\\" + canonicalName; }

TWindowsBackend::TWindowsBackend()
    : CancelEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      WaitDoneEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      Wait_(std::make_unique<TCommWait>()) {
  Wait_->Request.Overlapped.hEvent = WaitDoneEvent_;
}

TWindowsBackend::~TWindowsBackend() {
  Close();
  if (WaitDoneEvent_) CloseHandle(WaitDoneEvent_);
  if (CancelEvent_) CloseHandle(CancelEvent_);
}

int TWindowsBackend::EnumPorts(std::vector<std::string>& names) {
  return ListComPorts(SystemEnumPortsRequest(), names);
}

std::string TWindowsBackend::CanonicalName(std::string_view given) const { return ComNameRule(given, MaxPortNumber); }

int TWindowsBackend::Open(const std::string& canonicalName) {
  if (!CancelEvent_ || !WaitDoneEvent_) return ERROR_NOT_ENOUGH_MEMORY;
  Close();  // an earlier handle would otherwise be lost and the port kept busy
  // No sharing: a port held by another program must fail here, not later.
  HANDLE port = CreateFileA(WindowsDevicePath(canonicalName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    OpenHint_ = WindowsOpenHint(error);
    return static_cast<int>(error);
  }
  OpenHint_.clear();
  // The mask is set once per opening: the driver then remembers a change that
  // happens while the watcher is between two waits, and reports it at once.
  if (!SetCommMask(port, WatchedCommEvents)) {
    const int error = static_cast<int>(GetLastError());
    CloseHandle(port);
    return error;
  }
  ResetEvent(CancelEvent_);
  Port_ = port;
  return 0;
}

int TWindowsBackend::SetupComm() { return ResultOf(::SetupComm(Port_, QueueSize, QueueSize)); }

int TWindowsBackend::SetCommState(int baud) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(Port_, &dcb)) return static_cast<int>(GetLastError());
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  // The tool drives DTR and RTS itself, one call at a time; any automatic
  // control by the driver would disturb the programming signals.
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  return ResultOf(::SetCommState(Port_, &dcb));
}

int TWindowsBackend::SetCommTimeouts() {
  // No data ever moves; these only make sure that a stray read returns at once
  // and a stray write cannot hang.
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = MAXDWORD;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = 0;
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 1000;
  return ResultOf(::SetCommTimeouts(Port_, &timeouts));
}

int TWindowsBackend::Escape(DWORD function) { return ResultOf(EscapeCommFunction(Port_, function)); }

int TWindowsBackend::SetDTR(bool on) { return Escape(on ? SETDTR : CLRDTR); }
int TWindowsBackend::SetRTS(bool on) { return Escape(on ? SETRTS : CLRRTS); }
int TWindowsBackend::SetBreak(bool on) { return Escape(on ? SETBREAK : CLRBREAK); }

int TWindowsBackend::GetModemStatus(TModemLines& lines) {
  DWORD status = 0;
  if (!GetCommModemStatus(Port_, &status)) return static_cast<int>(GetLastError());
  lines.CTS = (status & MS_CTS_ON) != 0;
  lines.DSR = (status & MS_DSR_ON) != 0;
  lines.Ring = (status & MS_RING_ON) != 0;
  lines.RLSD = (status & MS_RLSD_ON) != 0;
  return 0;
}

int TWindowsBackend::Purge() {
  return ResultOf(PurgeComm(Port_, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT));
}

void TWindowsBackend::Close() {
  if (Port_ == INVALID_HANDLE_VALUE) return;
  // Closing the handle ends every request still on it.
  CloseHandle(Port_);
  Port_ = INVALID_HANDLE_VALUE;
  if (!SettleAfterClose(Wait_->Request, CloseSettleLimitMs)) {
    // Never ended: the system may still write into it, so it is let go of
    // (a few bytes) together with its event, and a fresh one takes over.
    static_cast<void>(Wait_.release());
    WaitDoneEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Wait_ = std::make_unique<TCommWait>();
    Wait_->Request.Overlapped.hEvent = WaitDoneEvent_;
  }
}

std::string WindowsOpenHint(DWORD error) {
  switch (error) {
    // Without sharing, a port that another program has open is refused
    // with "Access is denied."
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return "the port is in use by another program";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "there is no such port on this computer";
    default: return {};
  }
}
