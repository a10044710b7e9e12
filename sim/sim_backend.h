#pragma once
// Simulated serial ports for tests and the demo: named ports, each with a
// board on its lines. Error numbers are those of Windows (2 for a missing
// port, 6 for a line operation on a closed port). Every operation is logged
// with the clock's time, and any operation can be made to fail.

#include "comport/device_backend.h"
#include "sim/sim_adapter.h"
#include "sim/sim_board.h"
#include "timing/timing.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class TSimOpKind {
  Open,
  SetupComm,
  SetCommState,
  SetCommTimeouts,
  SetDTR,
  SetRTS,
  SetBreak,
  GetModemStatus,
  Purge,
  Close,
  SetDTRAndRTS,
};

struct TSimOp {
  std::int64_t TimeMicros = 0;
  TSimOpKind Kind = TSimOpKind::Open;
  bool Value = false;     // the requested state of SetDTR/SetRTS/SetBreak, DTR's of SetDTRAndRTS
  int Result = 0;         // the error number returned
  bool RtsValue = false;  // the requested RTS of SetDTRAndRTS
};

// Runs before every counted operation, as the time a real port takes per
// call: a busy-wait in real time (a USB adapter's round trip), a clock
// advance in virtual time.
using TSimCallCost = std::function<void()>;

// Holds a simulated port for this process while it is open, as the system
// holds a real one, so that another program opening it is refused.
class TSimPortHolder {
public:
  virtual ~TSimPortHolder() = default;
  // 0 once the port is held; else the system's error number (the one for a
  // port in use when another program holds it), and the port stays closed.
  virtual int Take(const std::string& port) = 0;
  virtual void Release(const std::string& port) = 0;
  // What the machine's own ports say of such a refusal; empty for nothing.
  virtual std::string RefusalHint(int /*error*/) const { return {}; }
};

class TSimBackend final : public TDeviceBackend {
public:
  static constexpr int ErrorFileNotFound = 2;
  static constexpr int ErrorInvalidHandle = 6;

  explicit TSimBackend(const TClock& clock);
  ~TSimBackend() override;

  // Ports are listed in the order added. A port added with an open error
  // refuses every opening with it (5: held by another program, say).
  void AddPort(const std::string& name, std::shared_ptr<TSimBoard> board, int openError = 0);
  // The nth operation from now (1 = the next), of `kind` or of any kind,
  // returns `error` instead of taking effect. Close cannot fail and is not
  // counted here (it is in OperationCount).
  void FailNth(int nth, int error, std::optional<TSimOpKind> kind = std::nullopt);
  void FailEnumeration(int error);
  // A port whose device is gone (its USB adapter taken from the serial
  // driver, or unplugged) is neither listed nor opened (ErrorFileNotFound).
  void SetPortPresent(const std::string& name, bool present);
  // Call after a test changed a board's inputs by hand.
  void InputsChanged();
  // Empty for none (the default).
  void SetCallCost(TSimCallCost cost);
  // The adapter behind the ports from now on, spending its time on `clock`
  // (sim_adapter.h); a mainboard port until then.
  void SetAdapter(const TSimAdapter& adapter, TVirtualClock& clock);
  // Off: SetDTRAndRTS answers NotSupported without an operation, as on a
  // system that has no such call (Windows). On by default.
  void OfferCombinedCall(bool on);
  // On: a name that no added port has is canonicalised to COM1, as the port
  // component does for a name it does not know, so that a caller comparing
  // the canonical name with the given one can refuse it. Off by default: a
  // missing port then fails at its opening (2).
  void CanonicaliseToAddedPorts(bool on);
  // Asked at every opening, once the port is found and free in this
  // backend, and told of its closing; none by default. It must outlive
  // every opening.
  void SetPortHolder(TSimPortHolder* holder);
  // Who else reaches a port's board (its USB adapter, taken from the serial
  // driver) holds the port through it too; nullptr when there is none.
  TSimPortHolder* PortHolder() const;
  // Record operations (off by default: a full update makes millions).
  void SetLogging(bool on);
  std::vector<TSimOp> Log() const;
  void ClearLog();

  std::string OpenPort() const;  // empty when closed
  TSimOutputs Outputs() const;   // of the open port, or of the last one open
  std::uint64_t OperationCount() const;
  // Blocks until a thread is blocked in WaitLineChange, so that a test can
  // change a line knowing that the change must wake it.
  void WaitForWaiter() const;

  int EnumPorts(std::vector<std::string>& names) override;
  std::string CanonicalName(std::string_view given) const override;
  int Open(const std::string& canonicalName) override;
  std::string OpenRefusalHint() const override;
  int SetupComm() override;
  int SetCommState(int baud) override;
  int SetCommTimeouts() override;
  int SetDTR(bool on) override;
  int SetRTS(bool on) override;
  int SetBreak(bool on) override;
  int GetModemStatus(TModemLines& lines) override;
  // One operation: both lines change at the same moment.
  int SetDTRAndRTS(bool dtrOn, bool rtsOn) override;
  int Purge() override;
  void Close() override;
  int WaitLineChange(unsigned& changed) override;
  void CancelWait() override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};
