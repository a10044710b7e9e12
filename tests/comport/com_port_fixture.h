#pragma once
// A component over the fake backend, with a queue as its dispatcher and
// every notification written into the backend's call log.

#include "comport/com_port.h"
#include "tests/comport/fake_backend.h"
#include "tests/comport/queue_dispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ComPortTest : public ::testing::Test {
protected:
  using TLog = std::vector<std::string>;

  ComPortTest() {
    Port->SetDispatcher(Queue.Dispatcher());
    LogNotifications();
  }

  void LogNotifications() {
    Port->OnAfterOpen = [this] { Backend.Note(Connection("OnAfterOpen")); };
    Port->OnAfterClose = [this] { Backend.Note(Connection("OnAfterClose")); };
    Port->OnCTSChange = [this](bool on) { Backend.Note(Signal("OnCTSChange", on)); };
    Port->OnDSRChange = [this](bool on) { Backend.Note(Signal("OnDSRChange", on)); };
    Port->OnRLSDChange = [this](bool on) { Backend.Note(Signal("OnRLSDChange", on)); };
  }

  // Opens and forgets what the opening did, so a test sees only its own
  // steps in the log.
  void OpenFresh() {
    Port->Open();
    Backend.ClearCalls();
  }

  std::string Connection(const char* name) const {
    return std::string(name) + (Port->Connected() ? " connected" : " disconnected");
  }
  static std::string Signal(const char* name, bool on) { return std::string(name) + (on ? " 1" : " 0"); }

  // Declared before the port: the watcher may use both until the port ends.
  TFakeBackend Backend;
  TQueueDispatcher Queue;
  std::unique_ptr<TComPort> Port = std::make_unique<TComPort>(Backend);
};
