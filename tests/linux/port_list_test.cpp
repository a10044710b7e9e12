// Port enumeration on fake sysfs trees: which ttys are listed, and in what
// order. No device is opened.

#include "comport/com_port.h"
#include "comport/linux/backend.h"
#include "comport/linux/port_list.h"
#include "fake_system_paths.h"
#include "tests/support/temp_folder.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

class PortList : public ::testing::Test {
protected:
  TLinuxPaths Paths() const { return FakeSystemPaths(Tree); }

  void Uart(const std::string& name, int type) const {
    Tree.Link("sys/" + name + "/device", "../../devices/serial8250");
    Tree.File("sys/" + name + "/type", std::to_string(type) + "\n");
  }

  void UsbPort(const std::string& name) const { Tree.Link("sys/" + name + "/device", "../../devices/usb1"); }

  std::vector<std::string> List() const {
    std::vector<std::string> names;
    EXPECT_EQ(ListSerialPorts(Paths(), names), 0);
    return names;
  }

  TTempFolder Tree;
};

TEST_F(PortList, ListsPortsWithADeviceInNaturalOrder) {
  Uart("ttyS10", 4);
  Uart("ttyS1", 4);
  Uart("ttyS9", 4);
  UsbPort("ttyUSB10");
  UsbPort("ttyUSB2");
  UsbPort("ttyACM0");
  UsbPort("ttyAMA0");
  EXPECT_EQ(List(),
            (std::vector<std::string>{"ttyS1", "ttyS9", "ttyS10", "ttyUSB2", "ttyUSB10", "ttyACM0", "ttyAMA0"}));
}

TEST_F(PortList, LeavesOutTtysWithoutADevice) {
  Tree.Folder("sys/tty0");
  Tree.Folder("sys/ptmx");
  Tree.File("sys/console/active", "tty0\n");
  UsbPort("ttyUSB0");
  EXPECT_EQ(List(), std::vector<std::string>{"ttyUSB0"});
}

TEST_F(PortList, LeavesOutUartSlotsWithoutAChip) {
  Uart("ttyS1", 0);
  Uart("ttyS2", 4);
  Uart("ttyS3", 0);
  EXPECT_EQ(List(), std::vector<std::string>{"ttyS2"});
}

TEST_F(PortList, LeavesOutEverySystemConsole) {
  Uart("ttyS0", 4);
  Tree.File("sys/ttyS0/console", "Y\n");  // the tty's own attribute
  Uart("ttyS1", 4);
  Tree.File("sys/ttyS1/console", "N\n");
  Uart("ttyS2", 4);
  Tree.File("sys/console/active", "tty0 ttyS2\n");  // kernels without the attribute
  UsbPort("ttyUSB0");
  Tree.File("consoles", "ttyUSB0              -W- (EC p  )  188:0\n");
  UsbPort("ttyUSB1");
  EXPECT_EQ(List(), (std::vector<std::string>{"ttyS1", "ttyUSB1"}));
}

TEST_F(PortList, AppendsToWhatTheListHeld) {
  UsbPort("ttyUSB0");
  std::vector<std::string> names = {"kept"};
  EXPECT_EQ(ListSerialPorts(Paths(), names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "ttyUSB0"}));
}

TEST_F(PortList, AnEmptyTreeListsNothing) {
  Tree.Folder("sys");
  EXPECT_TRUE(List().empty());
}

TEST_F(PortList, AMissingTreeIsRefusedThroughTheComponent) {
  TLinuxBackend backend(Paths());
  std::vector<std::string> names = {"kept"};
  try {
    EnumComPorts(backend, names);
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "EnumPorts function failed (win error code: 2)");
  }
  EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

TEST_F(PortList, TheComponentListsTheBackendsPorts) {
  UsbPort("ttyUSB0");
  Uart("ttyS4", 4);
  TLinuxBackend backend(Paths());
  std::vector<std::string> names;
  EnumComPorts(backend, names);
  EXPECT_EQ(names, (std::vector<std::string>{"ttyS4", "ttyUSB0"}));
}

struct TOrderCase {
  const char* Before;
  const char* After;
};

const TOrderCase OrderCases[] = {
    {"ttyS2", "ttyS10"},    {"ttyS255", "ttyUSB0"}, {"ttyUSB9", "ttyACM0"},
    {"ttyACM3", "ttyAMA0"}, {"ttyAMA0", "ttyGS0"},  {"ttyX", "ttyX0"},
};

TEST(NaturalPortOrder, SortsByKindThenNumber) {
  for (const TOrderCase& c : OrderCases) {
    SCOPED_TRACE(testing::Message() << c.Before << " < " << c.After);
    EXPECT_TRUE(NaturalPortOrder(c.Before, c.After));
    EXPECT_FALSE(NaturalPortOrder(c.After, c.Before));
  }
}

}  // namespace
