#include "comport/com_port.h"

#include "comport/line_watcher.h"

#include <mutex>
#include <utility>

namespace {

constexpr TLineBit ReportOrder[] = {lbCTS, lbDSR, lbRLSD};

bool LineState(const TModemLines& lines, TLineBit line) {
  switch (line) {
    case lbCTS: return lines.CTS;
    case lbDSR: return lines.DSR;
    case lbRLSD: break;
  }
  return lines.RLSD;
}

// The settings after a successful Open; on a refusal the handle is given
// back so that a failed opening leaves nothing open behind it.
void ConfigureOpenedPort(TDeviceBackend& backend, int baud) {
  int error = backend.SetupComm();
  const char* text = ComPortText::SetupCommFailed;
  if (error == 0) {
    error = backend.SetCommState(baud);
    text = ComPortText::SetCommStateFailed;
  }
  if (error == 0) {
    error = backend.SetCommTimeouts();
    text = ComPortText::SetCommTimeoutsFailed;
  }
  if (error == 0) return;
  backend.Close();
  throw EComPort(text, error);
}

}  // namespace

struct TComPort::TState {
  explicit TState(TDeviceBackend& backend) : Backend(backend) {}

  TDeviceBackend& Backend;
  std::string Port = "COM1";
  int BaudRate = DefaultBaudRate;
  bool Connected = false;

  // Counts openings. A queued line notification remembers the opening it
  // belongs to and is dropped if the port has been closed or reopened since.
  // Read and written on the window's thread only.
  unsigned long Generation = 0;

  // Queued notifications hold a weak reference to this token: once the
  // component is gone they find it expired and touch nothing.
  std::shared_ptr<int> Alive = std::make_shared<int>(0);

  // The watcher thread reads the dispatcher while the window's thread may
  // set a new one.
  std::mutex DispatcherLock;
  TDispatcher Dispatcher;

  std::unique_ptr<TLineWatcher> Watcher;

  TDispatcher CurrentDispatcher() {
    std::lock_guard lock(DispatcherLock);
    return Dispatcher;
  }

  static TComSignalEvent& Handler(TComPort& port, TLineBit line) {
    switch (line) {
      case lbCTS: return port.OnCTSChange;
      case lbDSR: return port.OnDSRChange;
      case lbRLSD: break;
    }
    return port.OnRLSDChange;
  }

  // Nobody listening means nothing to report, so the line is not even read.
  void ReportPresentState(TComPort& port, TLineBit line) {
    TComSignalEvent& handler = Handler(port, line);
    if (!handler) return;
    TModemLines lines;
    int error = Backend.GetModemStatus(lines);
    if (error != 0) throw EComPort(ComPortText::ModemStatusFailed, error);
    handler(LineState(lines, line));
  }

  static void Notify(const TComSignalEvent& handler, bool onOff) {
    if (handler) handler(onOff);
  }

  static void Notify(const TNotifyEvent& handler) {
    if (handler) handler();
  }

  // Runs on the watcher thread: it only builds the notification and hands
  // it over. Everything the notification touches is checked and read when
  // it runs on the window's thread; the release lets the watcher go on.
  void HandOver(TComPort& port, unsigned long generation, TLineBit line, TLineWatcher::TRelease release) {
    TDispatcher dispatch = CurrentDispatcher();
    if (!dispatch) {
      release();
      return;
    }
    std::weak_ptr<int> alive = Alive;
    TComPort* target = &port;
    dispatch([alive, target, generation, line, release = std::move(release)] {
      release();
      if (alive.expired()) return;
      TState& state = *target->State_;
      if (!state.Connected || state.Generation != generation) return;
      state.ReportPresentState(*target, line);
    });
  }

  void StartWatching(TComPort& port) {
    unsigned long generation = ++Generation;
    Watcher = std::make_unique<TLineWatcher>(Backend,
                                             [this, &port, generation](TLineBit line, TLineWatcher::TRelease release) {
                                               HandOver(port, generation, line, std::move(release));
                                             });
  }

  void StopWatching() { Watcher.reset(); }

  // Gives the port back to the system whatever the purge says: a device
  // that has gone (an adapter pulled out) refuses every call, and a port
  // kept open over it could never be closed or opened again. Returns the
  // purge's error number for the caller to report.
  int Release() {
    const int purgeError = Backend.Purge();
    StopWatching();
    Backend.Close();
    Connected = false;
    return purgeError;
  }
};

TComPort::TComPort(TDeviceBackend& backend) : State_(std::make_unique<TState>(backend)) {}

TComPort::~TComPort() {
  // A destructor must not throw and nobody is listening any more: let the
  // port go as an ordinary close does, without notifications or errors.
  if (State_->Connected) State_->Release();
}

void TComPort::SetPort(std::string_view name) { State_->Port = State_->Backend.CanonicalName(name); }

const std::string& TComPort::Port() const { return State_->Port; }

void TComPort::SetBaudRate(int baud) { State_->BaudRate = baud; }

int TComPort::BaudRate() const { return State_->BaudRate; }

bool TComPort::Connected() const { return State_->Connected; }

void TComPort::SetDispatcher(TDispatcher dispatcher) {
  std::lock_guard lock(State_->DispatcherLock);
  State_->Dispatcher = std::move(dispatcher);
}

void TComPort::Open() {
  TState& state = *State_;
  if (state.Connected) return;
  int error = state.Backend.Open(state.Port);
  if (error != 0) throw EComPort(ComPortText::OpenFailed, error, state.Backend.OpenRefusalHint());
  ConfigureOpenedPort(state.Backend, state.BaudRate);
  try {
    state.StartWatching(*this);
  } catch (...) {
    state.Backend.Close();
    throw;
  }
  state.Connected = true;
  TState::Notify(OnAfterOpen);
  // Each line is read afresh: the handler before it may have taken time
  // (the window pumps messages in OnAfterOpen).
  for (TLineBit line : ReportOrder) state.ReportPresentState(*this, line);
}

void TComPort::Close() {
  TState& state = *State_;
  if (!state.Connected) return;
  for (TLineBit line : ReportOrder) TState::Notify(TState::Handler(*this, line), false);
  const int purgeError = state.Release();
  TState::Notify(OnAfterClose);
  // Reported once the port is closed, so the error is shown once and the
  // next opening starts afresh.
  if (purgeError != 0) throw EComPort(ComPortText::PurgeFailed, purgeError);
}

void TComPort::SetDTR(bool on) {
  int error = State_->Backend.SetDTR(on);
  if (error != 0) throw EComPort(ComPortText::EscapeFailed, error);
}

void TComPort::SetRTS(bool on) {
  int error = State_->Backend.SetRTS(on);
  if (error != 0) throw EComPort(ComPortText::EscapeFailed, error);
}

void TComPort::SetBreak(bool on) {
  int error = State_->Backend.SetBreak(on);
  if (error != 0) throw EComPort(ComPortText::EscapeFailed, error);
}

void TComPort::SetDTRAndRTS(bool dtrOn, bool rtsOn) {
  const int error = State_->Backend.SetDTRAndRTS(dtrOn, rtsOn);
  if (error == TDeviceBackend::NotSupported) {
    SetRTS(rtsOn);
    SetDTR(dtrOn);
    return;
  }
  if (error != 0) throw EComPort(ComPortText::EscapeFailed, error);
}

TModemLines TComPort::ModemStatus() {
  TModemLines lines;
  int error = State_->Backend.GetModemStatus(lines);
  if (error != 0) throw EComPort(ComPortText::ModemStatusFailed, error);
  return lines;
}
