#pragma once
// A device backend for the component's tests. It records every call except
// the watcher's waits (whose timing belongs to another thread), lets a test
// choose the error each kind of call returns, and holds the watcher's wait
// until the test reports a line change or the component cancels it.

#include "comport/device_backend.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class TFakeBackend : public TDeviceBackend {
public:
  static constexpr std::chrono::seconds PatientWait{20};

  // --- set by the test ------------------------------------------------
  // Error returned by a call, by its name in the log ("Open", "SetDTR"...).
  void Fail(const std::string& call, int error) {
    std::lock_guard lock(Lock_);
    Errors_[call] = error;
  }
  // What the backend says about a refused Open.
  void HintOnOpen(std::string hint) {
    std::lock_guard lock(Lock_);
    OpenHint_ = std::move(hint);
  }
  void SetLines(const TModemLines& lines) {
    std::lock_guard lock(Lock_);
    Lines_ = lines;
  }
  void SetPorts(std::vector<std::string> ports) {
    std::lock_guard lock(Lock_);
    Ports_ = std::move(ports);
  }
  // Ends the watcher's current or next wait with these changed lines.
  void SignalChange(unsigned changed) {
    std::lock_guard lock(Lock_);
    Pending_.push_back({0, changed});
    Changed_.notify_all();
  }
  // Ends the watcher's current or next wait with this error.
  void FailWait(int error) {
    std::lock_guard lock(Lock_);
    Pending_.push_back({error, 0});
    Changed_.notify_all();
  }

  // Makes SetDTRAndRTS answer as on a system without the combined call:
  // NotSupported, and no call is logged.
  void WithoutCombinedCall() {
    std::lock_guard lock(Lock_);
    Combined_ = false;
  }

  // Lets a test's handlers put their own entries into the call log, so that
  // the order of notifications among the backend calls can be checked.
  void Note(const std::string& entry) {
    std::lock_guard lock(Lock_);
    Calls_.push_back(entry);
  }

  // --- read by the test ----------------------------------------------
  std::vector<std::string> Calls() const {
    std::lock_guard lock(Lock_);
    return Calls_;
  }
  void ClearCalls() {
    std::lock_guard lock(Lock_);
    Calls_.clear();
  }
  // Waits until the watcher has entered WaitLineChange `count` times in all
  // and is blocked there now. False if that did not happen in good time.
  bool AwaitWaiting(int count) {
    std::unique_lock lock(Lock_);
    return Changed_.wait_for(lock, PatientWait, [&] { return Waiting_ && WaitsEntered_ >= count; });
  }
  // Waits until `count` waits have returned, whatever they returned.
  bool AwaitWaitsEnded(int count) {
    std::unique_lock lock(Lock_);
    return Changed_.wait_for(lock, PatientWait, [&] { return WaitsEnded_ >= count; });
  }
  int WaitsEntered() const {
    std::lock_guard lock(Lock_);
    return WaitsEntered_;
  }

  // --- the backend ---------------------------------------------------
  int EnumPorts(std::vector<std::string>& names) override {
    std::lock_guard lock(Lock_);
    Calls_.push_back("EnumPorts");
    // Lists its ports even when it reports a failure, as a careless system
    // might: keeping a refused listing out of the port list is the
    // component's job.
    names.insert(names.end(), Ports_.begin(), Ports_.end());
    return ErrorOf("EnumPorts");
  }
  int Open(const std::string& canonicalName) override {
    std::lock_guard lock(Lock_);
    Calls_.push_back("Open " + canonicalName);
    int error = ErrorOf("Open");
    if (error == 0) Cancelled_ = false;
    return error;
  }
  std::string OpenRefusalHint() const override {
    std::lock_guard lock(Lock_);
    return OpenHint_;
  }
  int SetupComm() override { return Record("SetupComm"); }
  int SetCommState(int baud) override { return Record("SetCommState", std::to_string(baud)); }
  int SetCommTimeouts() override { return Record("SetCommTimeouts"); }
  int SetDTR(bool on) override { return Record("SetDTR", on ? "1" : "0"); }
  int SetRTS(bool on) override { return Record("SetRTS", on ? "1" : "0"); }
  int SetBreak(bool on) override { return Record("SetBreak", on ? "1" : "0"); }
  int GetModemStatus(TModemLines& lines) override {
    std::lock_guard lock(Lock_);
    Calls_.push_back("GetModemStatus");
    int error = ErrorOf("GetModemStatus");
    if (error == 0) lines = Lines_;
    return error;
  }
  int SetDTRAndRTS(bool dtrOn, bool rtsOn) override {
    {
      std::lock_guard lock(Lock_);
      if (!Combined_) return NotSupported;
    }
    return Record("SetDTRAndRTS", std::string(dtrOn ? "1" : "0") + (rtsOn ? " 1" : " 0"));
  }
  int Purge() override { return Record("Purge"); }
  void Close() override { Record("Close"); }

  int WaitLineChange(unsigned& changed) override {
    std::unique_lock lock(Lock_);
    ++WaitsEntered_;
    Waiting_ = true;
    Changed_.notify_all();
    Changed_.wait(lock, [&] { return Cancelled_ || !Pending_.empty(); });
    Waiting_ = false;
    ++WaitsEnded_;
    Changed_.notify_all();
    if (Cancelled_) return WaitCancelled;
    auto [error, lines] = Pending_.front();
    Pending_.pop_front();
    changed = lines;
    return error;
  }
  void CancelWait() override {
    std::lock_guard lock(Lock_);
    Calls_.push_back("CancelWait");
    Cancelled_ = true;
    Changed_.notify_all();
  }

private:
  struct TWaitResult {
    int Error;
    unsigned Changed;
  };

  int ErrorOf(const std::string& call) const {
    auto found = Errors_.find(call);
    return found == Errors_.end() ? 0 : found->second;
  }
  int Record(const std::string& call, const std::string& argument = {}) {
    std::lock_guard lock(Lock_);
    Calls_.push_back(argument.empty() ? call : call + " " + argument);
    return ErrorOf(call);
  }

  mutable std::mutex Lock_;
  std::string OpenHint_;
  std::condition_variable Changed_;
  std::vector<std::string> Calls_;
  std::map<std::string, int> Errors_;
  TModemLines Lines_;
  std::vector<std::string> Ports_;
  std::deque<TWaitResult> Pending_;
  bool Cancelled_ = false;
  bool Combined_ = true;
  bool Waiting_ = false;
  int WaitsEntered_ = 0;
  int WaitsEnded_ = 0;
};
