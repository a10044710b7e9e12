#include "sim/sim_backend.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {
constexpr int ErrorAccessDenied = 5;

unsigned ChangedLines(const TModemLines& was, const TModemLines& now) {
  unsigned mask = 0;
  if (was.CTS != now.CTS) mask |= lbCTS;
  if (was.DSR != now.DSR) mask |= lbDSR;
  if (was.RLSD != now.RLSD) mask |= lbRLSD;
  return mask;
}

bool IsLineChange(TSimOpKind kind) {
  return kind == TSimOpKind::SetDTR || kind == TSimOpKind::SetRTS || kind == TSimOpKind::SetBreak ||
         kind == TSimOpKind::SetDTRAndRTS;
}

struct TSimPort {
  std::string Name;
  std::shared_ptr<TSimBoard> Board;
  int OpenError = 0;
  bool Present = true;
  TSimOutputs Outputs;
};

struct TPlannedFailure {
  int Remaining = 0;
  int Error = 0;
  std::optional<TSimOpKind> Kind;
};
}  // namespace

// One mutex guards everything, the boards included: the engine's thread and
// the component's watcher thread call in at the same time.
struct TSimBackend::TImpl {
  explicit TImpl(const TClock& clock) : Clock(clock) {}

  const TClock& Clock;
  mutable std::mutex Mutex;
  std::condition_variable LinesMayHaveChanged;
  mutable std::condition_variable WaiterArrived;

  std::vector<std::unique_ptr<TSimPort>> Ports;
  TSimPort* Current = nullptr;   // the open port
  TSimPort* LastOpen = nullptr;  // the open port, or the one open last
  int EnumerationError = 0;
  bool OnlyAddedNames = false;
  std::vector<TPlannedFailure> Failures;
  bool Logging = false;
  TSimCallCost CallCost;
  std::unique_ptr<TSimAdapterModel> Adapter;
  bool CombinedCall = true;
  std::vector<TSimOp> Recorded;
  std::uint64_t Operations = 0;
  TSimPortHolder* Holder = nullptr;
  std::string RefusalHint;  // of the last opening refused by the holder

  TModemLines Reported;  // the inputs as WaitLineChange last reported them
  bool Cancelled = false;
  int Waiters = 0;

  // Runs `action` as one counted, logged operation that a planned failure
  // can replace.
  template <class TAction>
  int Operation(TSimOpKind kind, bool value, TAction&& action, bool rtsValue = false) {
    SpendCallCost();
    std::lock_guard lock(Mutex);
    ++Operations;
    int result = PlannedFailure(kind);
    if (result == 0 && Adapter && Current && IsLineChange(kind)) Adapter->BeforeLineChange(Current->Board->Inputs());
    if (result == 0) result = action();
    if (result == 0 && Adapter && Current && IsLineChange(kind)) Adapter->AfterLineChange(Current->Board->Inputs());
    if (Logging) Recorded.push_back({Clock.NowMicros(), kind, value, result, rtsValue});
    return result;
  }

  // Spent outside the lock: a slow call must not hold up the watcher.
  void SpendCallCost() {
    TSimCallCost cost;
    {
      std::lock_guard lock(Mutex);
      if (!CallCost) return;
      cost = CallCost;
    }
    cost();
  }

  int PlannedFailure(TSimOpKind kind) {
    if (Failures.empty()) return 0;
    int error = 0;
    for (TPlannedFailure& failure : Failures) {
      if (failure.Kind && *failure.Kind != kind) continue;
      if (--failure.Remaining == 0 && error == 0) error = failure.Error;
    }
    std::erase_if(Failures, [](const TPlannedFailure& f) { return f.Remaining <= 0; });
    return error;
  }

  TSimPort* Find(const std::string& name) const {
    for (const auto& port : Ports)
      if (port->Name == name) return port.get();
    return nullptr;
  }

  int OpenNamed(const std::string& name) {
    TSimPort* port = Find(name);
    if (!port || !port->Present) return ErrorFileNotFound;
    if (port->OpenError != 0) return port->OpenError;
    if (Current) return ErrorAccessDenied;
    RefusalHint.clear();
    if (Holder)
      if (const int refused = Holder->Take(name); refused != 0) {
        RefusalHint = Holder->RefusalHint(refused);
        return refused;
      }
    Current = LastOpen = port;
    Cancelled = false;
    Reported = port->Board->Inputs();
    return 0;
  }

  int SetOutput(bool TSimOutputs::*line, bool on) {
    if (!Current) return ErrorInvalidHandle;
    Current->Outputs.*line = on;
    Current->Board->Drive(Current->Outputs);
    WakeWaiterOnChange();
    return 0;
  }

  int SetDtrRts(bool dtr, bool rts) {
    if (!Current) return ErrorInvalidHandle;
    Current->Outputs.DTR = dtr;
    Current->Outputs.RTS = rts;
    Current->Board->Drive(Current->Outputs);
    WakeWaiterOnChange();
    return 0;
  }

  int ReadLines(TModemLines& lines) {
    if (!Current) return ErrorInvalidHandle;
    lines = Current->Board->Inputs();
    if (Adapter) lines = Adapter->StatusRead(lines);
    // The controller changes its lines by itself as time passes; a read is
    // where that is first seen.
    WakeWaiterOnChange();
    return 0;
  }

  int IfOpen() const { return Current ? 0 : ErrorInvalidHandle; }

  // Only asks the board when someone waits, so the engine's calls stay cheap.
  void WakeWaiterOnChange() {
    if (Waiters == 0) return;
    if (ChangedLines(Reported, Current->Board->Inputs()) != 0) LinesMayHaveChanged.notify_all();
  }
};

TSimBackend::TSimBackend(const TClock& clock) : Impl_(std::make_unique<TImpl>(clock)) {}
TSimBackend::~TSimBackend() = default;

void TSimBackend::AddPort(const std::string& name, std::shared_ptr<TSimBoard> board, int openError) {
  std::lock_guard lock(Impl_->Mutex);
  auto port = std::make_unique<TSimPort>();
  port->Name = name;
  port->Board = std::move(board);
  port->OpenError = openError;
  // The board sees the port's idle lines from the start, as a cable would.
  port->Board->Drive(port->Outputs);
  Impl_->Ports.push_back(std::move(port));
}

void TSimBackend::FailNth(int nth, int error, std::optional<TSimOpKind> kind) {
  std::lock_guard lock(Impl_->Mutex);
  if (nth > 0) Impl_->Failures.push_back({nth, error, kind});
}

void TSimBackend::FailEnumeration(int error) {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->EnumerationError = error;
}

void TSimBackend::SetPortPresent(const std::string& name, bool present) {
  std::lock_guard lock(Impl_->Mutex);
  if (TSimPort* port = Impl_->Find(name)) port->Present = present;
}

void TSimBackend::InputsChanged() {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->LinesMayHaveChanged.notify_all();
}

void TSimBackend::SetCallCost(TSimCallCost cost) {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->CallCost = std::move(cost);
}

void TSimBackend::SetAdapter(const TSimAdapter& adapter, TVirtualClock& clock) {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->Adapter = std::make_unique<TSimAdapterModel>(clock, adapter);
}

void TSimBackend::OfferCombinedCall(bool on) {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->CombinedCall = on;
}

void TSimBackend::SetPortHolder(TSimPortHolder* holder) {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->Holder = holder;
}

TSimPortHolder* TSimBackend::PortHolder() const {
  std::lock_guard lock(Impl_->Mutex);
  return Impl_->Holder;
}

void TSimBackend::SetLogging(bool on) {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->Logging = on;
}

std::vector<TSimOp> TSimBackend::Log() const {
  std::lock_guard lock(Impl_->Mutex);
  return Impl_->Recorded;
}

void TSimBackend::ClearLog() {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->Recorded.clear();
}

std::string TSimBackend::OpenPort() const {
  std::lock_guard lock(Impl_->Mutex);
  return Impl_->Current ? Impl_->Current->Name : std::string();
}

TSimOutputs TSimBackend::Outputs() const {
  std::lock_guard lock(Impl_->Mutex);
  return Impl_->LastOpen ? Impl_->LastOpen->Outputs : TSimOutputs{};
}

std::uint64_t TSimBackend::OperationCount() const {
  std::lock_guard lock(Impl_->Mutex);
  return Impl_->Operations;
}

void TSimBackend::WaitForWaiter() const {
  std::unique_lock lock(Impl_->Mutex);
  Impl_->WaiterArrived.wait(lock, [&] { return Impl_->Waiters > 0; });
}

int TSimBackend::EnumPorts(std::vector<std::string>& names) {
  std::lock_guard lock(Impl_->Mutex);
  if (Impl_->EnumerationError != 0) return Impl_->EnumerationError;
  for (const auto& port : Impl_->Ports)
    if (port->Present) names.push_back(port->Name);
  return 0;
}

void TSimBackend::CanonicaliseToAddedPorts(bool on) {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->OnlyAddedNames = on;
}

std::string TSimBackend::CanonicalName(std::string_view given) const {
  const std::string name = TDeviceBackend::CanonicalName(given);
  std::lock_guard lock(Impl_->Mutex);
  if (!Impl_->OnlyAddedNames || Impl_->Find(name) != nullptr) return name;
  return TDeviceBackend::CanonicalName("");
}

int TSimBackend::Open(const std::string& canonicalName) {
  return Impl_->Operation(TSimOpKind::Open, false, [&] { return Impl_->OpenNamed(canonicalName); });
}

std::string TSimBackend::OpenRefusalHint() const {
  std::lock_guard lock(Impl_->Mutex);
  return Impl_->RefusalHint;
}

int TSimBackend::SetupComm() {
  return Impl_->Operation(TSimOpKind::SetupComm, false, [&] { return Impl_->IfOpen(); });
}

// The component leaves DTR and RTS to the program (no handshake), and the
// new settings drop both; the break condition is not part of them.
int TSimBackend::SetCommState(int) {
  return Impl_->Operation(TSimOpKind::SetCommState, false, [&] { return Impl_->SetDtrRts(false, false); });
}

int TSimBackend::SetCommTimeouts() {
  return Impl_->Operation(TSimOpKind::SetCommTimeouts, false, [&] { return Impl_->IfOpen(); });
}

int TSimBackend::SetDTR(bool on) {
  return Impl_->Operation(TSimOpKind::SetDTR, on, [&] { return Impl_->SetOutput(&TSimOutputs::DTR, on); });
}

int TSimBackend::SetRTS(bool on) {
  return Impl_->Operation(TSimOpKind::SetRTS, on, [&] { return Impl_->SetOutput(&TSimOutputs::RTS, on); });
}

int TSimBackend::SetBreak(bool on) {
  return Impl_->Operation(TSimOpKind::SetBreak, on, [&] { return Impl_->SetOutput(&TSimOutputs::Break, on); });
}

int TSimBackend::GetModemStatus(TModemLines& lines) {
  return Impl_->Operation(TSimOpKind::GetModemStatus, false, [&] { return Impl_->ReadLines(lines); });
}

int TSimBackend::SetDTRAndRTS(bool dtrOn, bool rtsOn) {
  {
    std::lock_guard lock(Impl_->Mutex);
    if (!Impl_->CombinedCall) return NotSupported;
  }
  return Impl_->Operation(
      TSimOpKind::SetDTRAndRTS, dtrOn, [&] { return Impl_->SetDtrRts(dtrOn, rtsOn); }, rtsOn);
}

int TSimBackend::Purge() {
  return Impl_->Operation(TSimOpKind::Purge, false, [&] { return Impl_->IfOpen(); });
}

// Closing cannot fail, so planned failures skip it. The lines keep their
// states, as a real port's do once its handle is gone.
void TSimBackend::Close() {
  std::lock_guard lock(Impl_->Mutex);
  TImpl& s = *Impl_;
  ++s.Operations;
  const int result = s.Current ? 0 : ErrorInvalidHandle;
  if (s.Current && s.Holder) s.Holder->Release(s.Current->Name);
  s.Current = nullptr;
  if (s.Logging) s.Recorded.push_back({s.Clock.NowMicros(), TSimOpKind::Close, false, result});
  s.LinesMayHaveChanged.notify_all();
}

int TSimBackend::WaitLineChange(unsigned& changed) {
  std::unique_lock lock(Impl_->Mutex);
  TImpl& s = *Impl_;
  ++s.Waiters;
  s.WaiterArrived.notify_all();
  int result = 0;
  for (;;) {
    if (s.Cancelled) {
      result = WaitCancelled;
      break;
    }
    if (!s.Current) {
      result = ErrorInvalidHandle;
      break;
    }
    const TModemLines now = s.Current->Board->Inputs();
    if (const unsigned mask = ChangedLines(s.Reported, now); mask != 0) {
      s.Reported = now;
      changed = mask;
      break;
    }
    s.LinesMayHaveChanged.wait(lock);
  }
  --s.Waiters;
  return result;
}

// Stays in force until the next opening, so a cancel that comes just before
// the watcher starts waiting still ends it.
void TSimBackend::CancelWait() {
  std::lock_guard lock(Impl_->Mutex);
  Impl_->Cancelled = true;
  Impl_->LinesMayHaveChanged.notify_all();
}
