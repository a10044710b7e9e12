#pragma once
// TComPort: the one serial port of the tool. It never sends a character; it
// drives DTR, RTS and break and watches CTS, DSR and DCD.
//
// Opening and closing follow fixed rules that the window and the engine rely
// on:
//  - Open: does nothing when open. Otherwise Open, SetupComm, SetCommState
//    (DTR and RTS end up off), SetCommTimeouts on the backend, start watching,
//    Connected := true, OnAfterOpen, then OnCTSChange, OnDSRChange,
//    OnRLSDChange with the present states (each read afresh).
//  - Close: does nothing when closed. Otherwise OnCTSChange, OnDSRChange,
//    OnRLSDChange with false, Purge, stop and join the watcher, Close,
//    Connected := false, OnAfterClose; then, if the purge was refused, the
//    EComPort of the purge. A close always releases the port: a refusal
//    usually means the device has gone (an adapter pulled out), and a port
//    kept open over it could never be closed or reopened.
//  - A change of CTS, DSR or DCD seen by the watcher thread is handed to the
//    dispatcher; the notification reads the line when it runs on the window's
//    thread, and is dropped if the port was closed (or reopened) meanwhile.
//    Until the notifications handed over have run, the watcher reports no
//    further change; what changed meanwhile shows when they read the lines.
// Every failure is an EComPort.

#include "comport/device_backend.h"
#include "comport/ecomport.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Runs a function on the window's thread later (in Qt: a queued call). It must
// not wait for the function: closing joins the watcher thread that calls it.
// It must run every function it is given: the watcher waits until the
// changes it handed over have been handled before it reports the next ones.
using TDispatcher = std::function<void(std::function<void()>)>;

using TNotifyEvent = std::function<void()>;
using TComSignalEvent = std::function<void(bool onOff)>;

class TComPort {
public:
  static constexpr int DefaultBaudRate = 9600;

  explicit TComPort(TDeviceBackend& backend);
  ~TComPort();  // closes quietly: no notifications, no errors
  TComPort(const TComPort&) = delete;
  TComPort& operator=(const TComPort&) = delete;

  // Stores the backend's canonical form of `name` ("COM1" by default).
  void SetPort(std::string_view name);
  const std::string& Port() const;

  void SetBaudRate(int baud);
  int BaudRate() const;

  void Open();
  void Close();
  bool Connected() const;

  void SetDTR(bool on);
  void SetRTS(bool on);
  void SetBreak(bool on);
  TModemLines ModemStatus();
  // DTR and RTS together, in one system call where the system has one.
  // Elsewhere RTS is set first and DTR after it: with RTS as a clock, the
  // data then changes after the clock edge, never before it.
  void SetDTRAndRTS(bool dtrOn, bool rtsOn);

  // Without a dispatcher, line changes are not reported.
  void SetDispatcher(TDispatcher dispatcher);

  TNotifyEvent OnAfterOpen;
  TNotifyEvent OnAfterClose;
  TComSignalEvent OnCTSChange;
  TComSignalEvent OnDSRChange;
  TComSignalEvent OnRLSDChange;

private:
  struct TState;
  std::unique_ptr<TState> State_;
};

// Appends the system's serial ports to `list`; raises EComPort
// "EnumPorts function failed" when the system refuses.
void EnumComPorts(TDeviceBackend& backend, std::vector<std::string>& list);
