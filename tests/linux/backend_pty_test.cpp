// TLinuxBackend on a real pseudo-terminal: the system calls are real, the
// device folder and sysfs tree are fake.

#include "pty_port_fixture.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <termios.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Generous: only a broken wait ever reaches it.
constexpr auto PatientWait = 20s;

bool AwaitTrue(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + PatientWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class LinuxBackendOnPty : public TPtyPortTest {
protected:
  void OpenConfigured() {
    ASSERT_EQ(Backend.Open("ttyUSB0"), 0);
    ASSERT_EQ(Backend.SetupComm(), 0);
    ASSERT_EQ(Backend.SetCommState(115200), 0);
    ASSERT_EQ(Backend.SetCommTimeouts(), 0);
  }

  // On a pty master the terminal ioctls act on the slave's settings.
  termios SlaveSettings() const {
    termios settings{};
    EXPECT_EQ(tcgetattr(Pty.Master(), &settings), 0);
    return settings;
  }
};

TEST_F(LinuxBackendOnPty, OpensConfiguresPurgesAndCloses) {
  OpenConfigured();
  const termios settings = SlaveSettings();
  EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | IXANY), 0u);
  EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B115200));
  EXPECT_EQ(settings.c_cc[VMIN], 0);
  EXPECT_EQ(settings.c_cc[VTIME], 0);
  EXPECT_EQ(Backend.Purge(), 0);
  Backend.Close();
  EXPECT_EQ(Backend.Purge(), EBADF);
}

TEST_F(LinuxBackendOnPty, RefusesARateWithoutATermiosSpeed) {
  ASSERT_EQ(Backend.Open("ttyUSB0"), 0);
  EXPECT_EQ(Backend.SetCommState(12345), EINVAL);
}

TEST_F(LinuxBackendOnPty, ComNamesOpenTheMatchingTtyS) {
  Tree.Link("dev/ttyS4", Pty.SlavePath());
  EXPECT_EQ(Backend.Open("COM5"), 0);
}

// A pty has no modem lines: the kernel answers TIOCMBIS, TIOCMBIC,
// TIOCMGET and TIOCMSET with ENOTTY (25) because the pty driver has no handler for them.
// The break ioctls are accepted (and do nothing).
TEST_F(LinuxBackendOnPty, LineOperationsMeetThePtysRealErrors) {
  OpenConfigured();
  TModemLines lines;
  const std::pair<const char*, std::function<int()>> cases[] = {
      {"DTR on", [&] { return Backend.SetDTR(true); }},
      {"DTR off", [&] { return Backend.SetDTR(false); }},
      {"RTS on", [&] { return Backend.SetRTS(true); }},
      {"RTS off", [&] { return Backend.SetRTS(false); }},
      {"status", [&] { return Backend.GetModemStatus(lines); }},
      {"DTR and RTS", [&] { return Backend.SetDTRAndRTS(true, false); }},
  };
  for (const auto& [what, operation] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(operation(), ENOTTY);
  }
  EXPECT_EQ(Backend.SetBreak(true), 0);
  EXPECT_EQ(Backend.SetBreak(false), 0);
}

TEST_F(LinuxBackendOnPty, EveryOperationOnAClosedPortIsABadHandle) {
  TModemLines lines;
  unsigned changed = 99;
  const std::pair<const char*, std::function<int()>> cases[] = {
      {"SetupComm", [&] { return Backend.SetupComm(); }},
      {"SetCommState", [&] { return Backend.SetCommState(115200); }},
      {"SetCommTimeouts", [&] { return Backend.SetCommTimeouts(); }},
      {"DTR", [&] { return Backend.SetDTR(true); }},
      {"RTS", [&] { return Backend.SetRTS(true); }},
      {"break", [&] { return Backend.SetBreak(true); }},
      {"status", [&] { return Backend.GetModemStatus(lines); }},
      {"DTR and RTS", [&] { return Backend.SetDTRAndRTS(false, true); }},
      {"purge", [&] { return Backend.Purge(); }},
      {"wait", [&] { return Backend.WaitLineChange(changed); }},
  };
  for (int round = 0; round < 2; ++round) {  // never opened, then opened and closed
    for (const auto& [what, operation] : cases) {
      SCOPED_TRACE(testing::Message() << what << " round " << round);
      EXPECT_EQ(operation(), EBADF);
    }
    ASSERT_EQ(Backend.Open("ttyUSB0"), 0);
    Backend.Close();
    Backend.Close();  // a second close is harmless
  }
  EXPECT_EQ(changed, 0u);
}

TEST_F(LinuxBackendOnPty, ASecondOpeningIsRefusedUntilTheFirstCloses) {
  ASSERT_EQ(Backend.Open("ttyUSB0"), 0);
  TLinuxBackend second(Paths());
  // EBUSY both for a plain user (TIOCEXCL) and for root, whom TIOCEXCL lets
  // through and the advisory lock stops.
  EXPECT_EQ(second.Open("ttyUSB0"), EBUSY);
  Backend.Close();
  EXPECT_EQ(second.Open("ttyUSB0"), 0);
}

TEST_F(LinuxBackendOnPty, OpeningTwiceWithoutClosingIsRefused) {
  ASSERT_EQ(Backend.Open("ttyUSB0"), 0);
  EXPECT_EQ(Backend.Open("ttyUSB0"), EBUSY);
  EXPECT_EQ(Backend.Purge(), 0);  // the first opening still holds
}

TEST_F(LinuxBackendOnPty, AMissingDeviceGivesENOENT) { EXPECT_EQ(Backend.Open("ttyUSB7"), ENOENT); }

TEST_F(LinuxBackendOnPty, NamesThatLeaveTheDeviceFolderAreRefused) {
  // "../dev/ttyUSB0" would reach the pty; the name is refused before that.
  EXPECT_EQ(Backend.Open("../dev/ttyUSB0"), EINVAL);
  EXPECT_EQ(Backend.Open(Pty.SlavePath()), EINVAL);
}

TEST_F(LinuxBackendOnPty, ARegularFileOpensButFailsTheTerminalCheck) {
  Tree.File("dev/ttyUSB3", "not a terminal");
  EXPECT_EQ(Backend.Open("ttyUSB3"), 0);
  EXPECT_EQ(Backend.SetupComm(), ENOTTY);
}

struct TConsoleCase {
  const char* What;
  std::function<void(const TTempFolder&, const std::string&)> MarkConsole;
  const char* DeviceName;
  const char* PortName;
};

const TConsoleCase ConsoleCases[] = {
    {"console attribute",
     [](const TTempFolder& tree, const std::string& slave) {
       tree.Link("dev/ttyS0", slave);
       tree.File("sys/ttyS0/console", "Y\n");
     },
     "ttyS0", "COM1"},
    {"active console",
     [](const TTempFolder& tree, const std::string& slave) {
       tree.Link("dev/ttyS1", slave);
       tree.File("sys/console/active", "tty0 ttyS1\n");
     },
     "ttyS1", "COM2"},
    {"kernel console list",
     [](const TTempFolder& tree, const std::string&) {
       tree.File("consoles", "tty0  -WU (EC p  )  4:7\nttyUSB0  -W- (E  p  )  188:0\n");
     },
     "ttyUSB0", "ttyUSB0"},
    {"link to a console",  // /dev/serial0 -> ttyS0 on some boards
     [](const TTempFolder& tree, const std::string&) {
       tree.File("nodes/ttyS0", "");
       tree.Link("dev/serial0", tree.Path("nodes/ttyS0"));
       tree.File("sys/ttyS0/console", "Y\n");
     },
     "serial0", "serial0"},
};

TEST_F(LinuxBackendOnPty, ASystemConsoleIsRefusedWithEBUSY) {
  for (const TConsoleCase& c : ConsoleCases) {
    SCOPED_TRACE(c.What);
    TTempFolder tree;
    tree.File("consoles", "");
    c.MarkConsole(tree, Pty.SlavePath());
    TLinuxPaths paths;
    paths.SysClassTty = tree.Path("sys");
    paths.DevDir = tree.Path("dev");
    paths.ProcConsoles = tree.Path("consoles");
    TLinuxBackend backend(paths);
    EXPECT_EQ(backend.Open(c.PortName), EBUSY);
    EXPECT_EQ(backend.Purge(), EBADF);  // nothing was opened
  }
}

TEST_F(LinuxBackendOnPty, WaitingFallsBackToPollingAndEndsOnCancel) {
  OpenConfigured();
  auto waiting = std::async(std::launch::async, [this] {
    unsigned changed = 99;
    const int result = Backend.WaitLineChange(changed);
    return std::pair(result, changed);
  });
  ASSERT_TRUE(AwaitTrue([&] { return Backend.WatchIsPolling(); }));
  // A pty's lines never change: the wait is still running.
  EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout);
  Backend.CancelWait();
  ASSERT_EQ(waiting.wait_for(PatientWait), std::future_status::ready);
  const auto [result, changed] = waiting.get();
  EXPECT_EQ(result, TDeviceBackend::WaitCancelled);
  EXPECT_EQ(changed, 0u);
}

TEST_F(LinuxBackendOnPty, ACancelBeforeTheWaitEndsItAtOnce) {
  OpenConfigured();
  Backend.CancelWait();
  unsigned changed = 99;
  EXPECT_EQ(Backend.WaitLineChange(changed), TDeviceBackend::WaitCancelled);
  EXPECT_EQ(changed, 0u);
}

TEST_F(LinuxBackendOnPty, ReopeningForgetsAnEarlierCancel) {
  OpenConfigured();
  Backend.CancelWait();
  Backend.Close();
  OpenConfigured();
  EXPECT_FALSE(Backend.WatchIsPolling());
  auto waiting = std::async(std::launch::async, [this] {
    unsigned changed = 0;
    return Backend.WaitLineChange(changed);
  });
  // Reaching the poll means the old cancel did not end this wait.
  ASSERT_TRUE(AwaitTrue([&] { return Backend.WatchIsPolling(); }));
  Backend.CancelWait();
  ASSERT_EQ(waiting.wait_for(PatientWait), std::future_status::ready);
  EXPECT_EQ(waiting.get(), TDeviceBackend::WaitCancelled);
}

TEST_F(LinuxBackendOnPty, ClosingEndsAWaitThatWasNotCancelled) {
  OpenConfigured();
  auto waiting = std::async(std::launch::async, [this] {
    unsigned changed = 0;
    return Backend.WaitLineChange(changed);
  });
  ASSERT_TRUE(AwaitTrue([&] { return Backend.WatchIsPolling(); }));
  Backend.Close();
  ASSERT_EQ(waiting.wait_for(PatientWait), std::future_status::ready);
  EXPECT_EQ(waiting.get(), TDeviceBackend::WaitCancelled);
}

}  // namespace
