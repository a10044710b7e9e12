#pragma once
// The serial port on Linux: termios and modem-control ioctls on a tty, one
// system call per line operation. Error numbers are errno values.

#include "comport/device_backend.h"
#include "comport/linux/line_wait.h"
#include "comport/linux/system_paths.h"
#include "comport/linux/open_refusal_hint.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TLinuxBackend : public TDeviceBackend {
public:
  explicit TLinuxBackend(TLinuxPaths paths = {});
  ~TLinuxBackend() override;
  TLinuxBackend(const TLinuxBackend&) = delete;
  TLinuxBackend& operator=(const TLinuxBackend&) = delete;

  int EnumPorts(std::vector<std::string>& names) override;
  // "COMn" up to COM256 (/dev/ttyS0 to ttyS255), and the listed tty names.
  std::string CanonicalName(std::string_view given) const override;

  // Opens the device without making it the controlling terminal and claims
  // it: TIOCEXCL stops other openers, and an advisory lock stops the ones
  // TIOCEXCL lets through (root). A held port gives EBUSY either way. A system
  // console is refused with EBUSY before it is opened.
  int Open(const std::string& canonicalName) override;
  // Another program holding the port, the system console, a group to join,
  // a name with no device behind it.
  std::string OpenRefusalHint() const override { return OpenHint_; }
  // Linux has no queues to size: this is where a device that is not a
  // terminal is found (tcgetattr's error, ENOTTY for a regular file).
  int SetupComm() override;
  // Raw 8N1 at `baud` with CLOCAL and no flow control, then DTR and RTS
  // cleared (the kernel raises both at opening). A tty without modem lines
  // (a pty) has nothing to clear and is accepted.
  int SetCommState(int baud) override;
  // Nothing is ever read, so read timeouts do not matter: VMIN and VTIME
  // are already 0 from SetCommState. Returns 0 while open.
  int SetCommTimeouts() override;

  int SetDTR(bool on) override;
  int SetRTS(bool on) override;
  int SetBreak(bool on) override;
  int GetModemStatus(TModemLines& lines) override;
  // One TIOCMSET. It writes every modem-control output that the kernel keeps
  // (OUT1, OUT2 and loop-back besides DTR and RTS), so those are read once per
  // opening and written back as they were: on some UARTs OUT2 gates the
  // interrupt line.
  int SetDTRAndRTS(bool dtrOn, bool rtsOn) override;

  int Purge() override;
  void Close() override;

  int WaitLineChange(unsigned& changed) override;
  void CancelWait() override;

  // For tests: whether line watching fell back to polling.
  bool WatchIsPolling() const { return Watcher_.Polling(); }

private:
  TOpenRefusal TryOpen(const std::string& canonicalName);
  int OpenDevice(const std::string& path);
  int SetModemLine(int line, bool on);

  TLinuxPaths Paths_;
  int Fd_ = -1;
  // The modem-control bits other than DTR and RTS, once read.
  std::optional<int> OtherModemBits_;
  TModemLineWait Watcher_;
  std::string OpenHint_;
};
