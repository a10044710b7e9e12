#pragma once
// The operating system's serial port, one call per operation. Every call
// returns the system's error number (0 for success); the component turns
// failures into EComPort with its fixed texts.

#include <string>
#include <string_view>
#include <vector>

struct TModemLines {
  bool CTS = false;
  bool DSR = false;
  bool Ring = false;
  bool RLSD = false;  // data carrier detect

  friend bool operator==(const TModemLines&, const TModemLines&) = default;
};

// Bits of the mask that WaitLineChange reports.
enum TLineBit : unsigned {
  lbCTS = 1u << 0,
  lbDSR = 1u << 1,
  lbRLSD = 1u << 2,
};

class TDeviceBackend {
public:
  // Returned by WaitLineChange when CancelWait ended the wait.
  static constexpr int WaitCancelled = -1;
  // Returned by SetDTRAndRTS where the system has no such call.
  static constexpr int NotSupported = -2;

  virtual ~TDeviceBackend() = default;

  // Appends the names of the ports that the port box lists, in the system's
  // order. Returns 0, or the system's error number (nothing appended then).
  virtual int EnumPorts(std::vector<std::string>& names) = 0;

  // The component's naming rule: turns a name from the port box (possibly
  // empty or malformed) into the name stored in `Port`. Backends that reach
  // more ports than COM1..COM96 widen it.
  virtual std::string CanonicalName(std::string_view given) const;

  // Opening in the component's order: Open, SetupComm, SetCommState,
  // SetCommTimeouts. A failure after Open is followed by Close.
  virtual int Open(const std::string& canonicalName) = 0;
  // Why the last Open was refused, in a few words for the user, where the
  // backend knows more than the number says ("the port is in use by another
  // program"); empty otherwise.
  virtual std::string OpenRefusalHint() const { return {}; }
  virtual int SetupComm() = 0;
  // baud, 8 data bits, no parity, one stop bit, no flow control of any kind;
  // leaves DTR and RTS cleared.
  virtual int SetCommState(int baud) = 0;
  virtual int SetCommTimeouts() = 0;

  // One system call each. On a port that is not open they fail with the
  // system's error for a bad handle.
  virtual int SetDTR(bool on) = 0;
  virtual int SetRTS(bool on) = 0;
  virtual int SetBreak(bool on) = 0;
  virtual int GetModemStatus(TModemLines& lines) = 0;
  // DTR and RTS in one system call, both lines changing at the same moment.
  // Optional: a system without such a call returns NotSupported and the
  // component makes two.
  virtual int SetDTRAndRTS(bool /*dtrOn*/, bool /*rtsOn*/) { return NotSupported; }

  // Discards pending input and output.
  virtual int Purge() = 0;
  virtual void Close() = 0;

  // Called on the component's watcher thread while the port is open: blocks
  // until CTS, DSR or RLSD changes and sets `changed` to TLineBit flags, or
  // returns WaitCancelled once CancelWait has been called (from any thread).
  // Any other nonzero result ends the watching.
  virtual int WaitLineChange(unsigned& changed) = 0;
  virtual void CancelWait() = 0;
};

// The naming rule: a leading "COM" in any case is dropped, the rest read as a
// decimal number; anything that is not a number from 1 to maxNumber becomes 1.
// The result is "COM" followed by the number.
std::string ComNameRule(std::string_view given, int maxNumber);
