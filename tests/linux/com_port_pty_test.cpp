// The component over the Linux backend on a pseudo-terminal: the error texts
// that a user sees carry the kernel's real error numbers.

#include "comport/com_port.h"
#include "pty_port_fixture.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Holds handed-over notifications without running them, as a window's queue
// would while its thread is busy; the watcher is never blocked by it.
class THeldQueue {
public:
  TDispatcher Dispatcher() {
    return [this](std::function<void()> work) {
      std::lock_guard guard(Lock_);
      Held_.push_back(std::move(work));
    };
  }

private:
  std::mutex Lock_;
  std::deque<std::function<void()>> Held_;
};

std::string ErrorText(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const EComPort& error) {
    return error.what();
  }
  return "no error";
}

class ComPortOnPty : public TPtyPortTest {
protected:
  ComPortOnPty() {
    Port.SetDispatcher(Queue.Dispatcher());
    Port.SetBaudRate(115200);
  }

  bool AwaitPolling() const {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!Backend.WatchIsPolling()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  THeldQueue Queue;
  TComPort Port{Backend};
};

TEST_F(ComPortOnPty, KeepsAListedTtyName) {
  Port.SetPort("ttyUSB0");
  EXPECT_EQ(Port.Port(), "ttyUSB0");
}

// 25 is ENOTTY: the pty driver has no modem-control handler, so the kernel
// answers TIOCMBIS, TIOCMBIC and TIOCMGET with "inappropriate ioctl".
TEST_F(ComPortOnPty, LineOperationsReportTheKernelsError) {
  Port.SetPort("ttyUSB0");
  Port.Open();
  ASSERT_TRUE(Port.Connected());
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { Port.SetDTR(true); }, "EscapeCommFunction function failed (win error code: 25)"},
      {[&] { Port.SetDTR(false); }, "EscapeCommFunction function failed (win error code: 25)"},
      {[&] { Port.SetRTS(true); }, "EscapeCommFunction function failed (win error code: 25)"},
      {[&] { Port.SetRTS(false); }, "EscapeCommFunction function failed (win error code: 25)"},
      {[&] { Port.ModemStatus(); }, "GetCommModemStatus function failed (win error code: 25)"},
  };
  for (const auto& [operation, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorText(operation), text);
  }
  // The break ioctls are accepted on a pty.
  EXPECT_EQ(ErrorText([&] { Port.SetBreak(true); }), "no error");
  EXPECT_EQ(ErrorText([&] { Port.SetBreak(false); }), "no error");
}

TEST_F(ComPortOnPty, WatchingFallsBackToPollingAndClosingEndsIt) {
  Port.SetPort("ttyUSB0");
  Port.Open();
  ASSERT_TRUE(AwaitPolling());
  Port.Close();  // must not hang on the polling watcher
  EXPECT_FALSE(Port.Connected());
  // The port was really given back: another backend can claim it.
  TLinuxBackend next(Paths());
  EXPECT_EQ(next.Open("ttyUSB0"), 0);
}

TEST_F(ComPortOnPty, OpeningAgainAfterClosingWatchesAgain) {
  Port.SetPort("ttyUSB0");
  Port.Open();
  Port.Close();
  Port.Open();
  ASSERT_TRUE(AwaitPolling());
  Port.Close();
  EXPECT_FALSE(Port.Connected());
}

// 5 is EIO: a hung-up tty refuses the purge. The port is released all the
// same, and a new adapter under the same name opens.
TEST_F(ComPortOnPty, APulledOutAdapterIsReleasedAndTheNextOneOpens) {
  Port.SetPort("ttyUSB0");
  Port.Open();
  ASSERT_TRUE(AwaitPolling());
  Pty.CloseMaster();
  EXPECT_EQ(ErrorText([&] { Port.Close(); }), "PurgeComm function failed (win error code: 5)");
  EXPECT_FALSE(Port.Connected());
  EXPECT_EQ(ErrorText([&] { Port.Close(); }), "no error");

  TPseudoTerminal pluggedIn;
  std::filesystem::remove(Tree.Path() / "dev/ttyUSB0");
  Tree.Link("dev/ttyUSB0", pluggedIn.SlavePath());
  Port.Open();
  EXPECT_TRUE(Port.Connected());
  Port.Close();
  EXPECT_FALSE(Port.Connected());
}

// 16 is EBUSY: the first opening holds the tty exclusively.
TEST_F(ComPortOnPty, ASecondPortCannotOpenTheSameTty) {
  Port.SetPort("ttyUSB0");
  Port.Open();
  TLinuxBackend otherBackend(Paths());
  TComPort other(otherBackend);
  other.SetPort("ttyUSB0");
  EXPECT_EQ(ErrorText([&] { other.Open(); }), "Unable to open com port (win error code: 16)");
  EXPECT_FALSE(other.Connected());
}

// 2 is ENOENT: there is no ttyS2 in the device folder.
TEST_F(ComPortOnPty, AMissingDeviceCannotBeOpened) {
  Port.SetPort("COM3");
  EXPECT_EQ(ErrorText([&] { Port.Open(); }), "Unable to open com port (win error code: 2)");
  EXPECT_FALSE(Port.Connected());
}

// 25 is ENOTTY: tcgetattr refuses a file that is not a terminal.
TEST_F(ComPortOnPty, ARegularFileFailsTheSettings) {
  Tree.File("dev/ttyS1", "not a terminal");
  Port.SetPort("COM2");
  EXPECT_EQ(ErrorText([&] { Port.Open(); }), "SetupComm function failed (win error code: 25)");
  EXPECT_FALSE(Port.Connected());
}

// An empty port list leaves the name empty, which becomes COM1: if that is
// the console it is refused with EBUSY (16) and its lines stay untouched.
TEST_F(ComPortOnPty, TheComOneFallbackCannotReachAConsole) {
  Tree.Link("dev/ttyS0", Pty.SlavePath());
  Tree.File("sys/ttyS0/console", "Y\n");
  Port.SetPort("");
  EXPECT_EQ(Port.Port(), "COM1");
  EXPECT_EQ(ErrorText([&] { Port.Open(); }), "Unable to open com port (win error code: 16)");
  EXPECT_FALSE(Port.Connected());
}

}  // namespace
