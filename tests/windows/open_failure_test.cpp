// Opening a port that the system does not have, through the component the
// window uses, so the whole road from CreateFile to the error text is seen.
#include "comport/com_port.h"
#include "comport/platform_backend.h"
#include "comport/windows/backend.h"

#include <gtest/gtest.h>

namespace {

// No machine, and no wine prefix, has a port numbered this high.
constexpr const char* MissingPort = "COM200";
constexpr int ErrorFileNotFound = 2;

class MissingPortOpen : public ::testing::Test {
protected:
  TWindowsBackend Backend;
  TComPort Port{Backend};
  int Notifications = 0;

  void SetUp() override {
    Port.OnAfterOpen = [this] { ++Notifications; };
    Port.OnAfterClose = [this] { ++Notifications; };
    Port.OnCTSChange = [this](bool) { ++Notifications; };
    Port.OnDSRChange = [this](bool) { ++Notifications; };
    Port.OnRLSDChange = [this](bool) { ++Notifications; };
    Port.SetPort(MissingPort);
    Port.SetBaudRate(115200);
  }
};

TEST_F(MissingPortOpen, ReportsTheSystemErrorInTheComponentText) {
  try {
    Port.Open();
    FAIL() << "opening " << MissingPort << " succeeded";
  } catch (const EComPort& error) {
    EXPECT_EQ(error.ErrorCode(), ErrorFileNotFound);
    EXPECT_STREQ(error.what(), "Unable to open com port (win error code: 2)");
  }
}

TEST_F(MissingPortOpen, LeavesThePortClosedAndSilent) {
  EXPECT_THROW(Port.Open(), EComPort);
  EXPECT_FALSE(Port.Connected());
  EXPECT_EQ(Notifications, 0);
  // Closing what never opened does nothing, and raises nothing.
  EXPECT_NO_THROW(Port.Close());
  EXPECT_EQ(Notifications, 0);
}

TEST_F(MissingPortOpen, KeepsTheNameAboveNinetySix) {
  // The component asks the backend for the name; this one reaches COM200.
  EXPECT_EQ(Port.Port(), MissingPort);
}

TEST(WindowsDevicePath, UsesTheDeviceNamespace) {
  EXPECT_EQ(WindowsDevicePath("COM1"), "\\\\.\\COM1");
  EXPECT_EQ(WindowsDevicePath("COM10"), "\\\\.\\COM10");
}

TEST(PlatformBackend, IsTheWindowsBackend) {
  auto backend = CreatePlatformBackend();
  ASSERT_NE(backend, nullptr);
  EXPECT_NE(dynamic_cast<TWindowsBackend*>(backend.get()), nullptr);
}

}  // namespace
