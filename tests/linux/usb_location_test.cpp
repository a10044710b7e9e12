// Finding the USB device behind a tty on fake sysfs trees, and the libftdi
// adapter refusing ports that are not on an FT232R before it touches USB.

#include "ftdi/linux/adapter.h"
#include "ftdi/linux/usb_location.h"
#include "fake_system_paths.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

class UsbLocation : public ::testing::Test {
protected:
  // A USB device at bus/address with one interface and a usb-serial port
  // on it, laid out as the kernel does: tty -> port -> interface -> device.
  void UsbSerial(const std::string& tty, const std::string& vendor, const std::string& release, int bus = 3,
                 int address = 7) {
    const std::string device = "devices/pci0000:00/usb" + std::to_string(bus) + "/" + std::to_string(bus) + "-2";
    Tree.File(device + "/busnum", std::to_string(bus) + "\n");
    Tree.File(device + "/devnum", std::to_string(address) + "\n");
    Tree.File(device + "/idVendor", vendor + "\n");
    Tree.File(device + "/idProduct", "6001\n");
    Tree.File(device + "/bcdDevice", release + "\n");
    const std::string port = device + "/" + std::to_string(bus) + "-2:1.0/" + tty;
    Tree.Folder(port + "/tty/" + tty);
    Tree.Link("sys/" + tty + "/device", Tree.Path() / port);
  }

  TLinuxPaths Paths() const { return FakeSystemPaths(Tree); }

  TTempFolder Tree;
};

TEST_F(UsbLocation, FindsBusAddressAndChipOfAnFt232r) {
  UsbSerial("ttyUSB0", "0403", "0600", 3, 7);
  const auto usb = UsbLocationOf(Paths(), "ttyUSB0");
  ASSERT_TRUE(usb.has_value());
  EXPECT_EQ(usb->Bus, 3);
  EXPECT_EQ(usb->Address, 7);
  EXPECT_EQ(usb->Vendor, 0x0403u);
  EXPECT_EQ(usb->Product, 0x6001u);
  EXPECT_EQ(usb->Release, 0x0600u);
  EXPECT_TRUE(HasSyncBitBang(*usb));
}

struct TChipCase {
  const char* Name;
  const char* Vendor;
  const char* Release;
  bool BitBang;
};

void PrintTo(const TChipCase& c, std::ostream* os) { *os << c.Name; }

class UsbChips : public UsbLocation, public ::testing::WithParamInterface<TChipCase> {};

TEST_P(UsbChips, OnlyTheFt232rIsUsedForBitBang) {
  UsbSerial("ttyUSB1", GetParam().Vendor, GetParam().Release);
  const auto usb = UsbLocationOf(Paths(), "ttyUSB1");
  ASSERT_TRUE(usb.has_value());
  EXPECT_EQ(HasSyncBitBang(*usb), GetParam().BitBang);
}

INSTANTIATE_TEST_SUITE_P(Chips, UsbChips,
                         ::testing::Values(TChipCase{"Ft232r", "0403", "0600", true},
                                           TChipCase{"Ft232bm", "0403", "0400", false},
                                           TChipCase{"FtX", "0403", "1000", false},
                                           TChipCase{"Pl2303", "067b", "0300", false},
                                           TChipCase{"Ch340", "1a86", "0264", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UsbLocation, FindsNothingBehindAnOnBoardUartOrAMissingTty) {
  Tree.Folder("devices/platform/serial8250/tty/ttyS1");
  Tree.Link("sys/ttyS1/device", Tree.Path() / "devices/platform/serial8250");
  EXPECT_FALSE(UsbLocationOf(Paths(), "ttyS1").has_value());
  EXPECT_FALSE(UsbLocationOf(Paths(), "ttyUSB9").has_value());
}

TEST_F(UsbLocation, FindsNothingWhereAnAttributeIsUnreadable) {
  UsbSerial("ttyUSB0", "0403", "0600");
  Tree.File("devices/pci0000:00/usb3/3-2/bcdDevice", "not hex\n");
  EXPECT_FALSE(UsbLocationOf(Paths(), "ttyUSB0").has_value());
}

struct TRefusedCase {
  const char* Name;
  const char* Port;
};

void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.Name; }

class RefusedPorts : public UsbLocation, public ::testing::WithParamInterface<TRefusedCase> {};

// None of these reaches libusb: the answer comes from sysfs alone.
TEST_P(RefusedPorts, AreNotFtdiWithAReason) {
  UsbSerial("ttyUSB0", "067b", "0300");
  UsbSerial("ttyUSB1", "0403", "1000", 4, 2);
  TLibFtdiAdapter adapter(Paths());
  EXPECT_EQ(adapter.Open(GetParam().Port), TAdapterOpen::NotFtdi);
  EXPECT_FALSE(adapter.ErrorText().empty());
  adapter.Close();
}

INSTANTIATE_TEST_SUITE_P(Ports, RefusedPorts,
                         ::testing::Values(TRefusedCase{"OnBoardUart", "COM1"}, TRefusedCase{"OtherVendor", "ttyUSB0"},
                                           TRefusedCase{"OtherFtdiChip", "ttyUSB1"},
                                           TRefusedCase{"PathOutsideDevFolder", "../ttyUSB0"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
