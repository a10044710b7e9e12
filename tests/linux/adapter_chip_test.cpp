// The chip named behind a port on fake sysfs trees: the driver bound to the
// tty names the family, the USB ids follow; a port on the mainboard or a
// name that is no device names nothing.

#include "fake_system_paths.h"
#include "ftdi/linux/adapter_chip.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {

struct TDriverCase {
  const char* Name;
  const char* Driver;
  const char* Vendor;
  const char* Product;
  const char* Release;
  const char* Words;
};

void PrintTo(const TDriverCase& c, std::ostream* os) { *os << c.Name; }

class AdapterChip : public ::testing::TestWithParam<TDriverCase> {
protected:
  // tty -> usb-serial port (with its driver) -> interface -> USB device, as
  // the kernel lays them out.
  void UsbSerial(const std::string& tty, const TDriverCase& chip) {
    const std::string device = "devices/pci0000:00/usb1/1-2";
    Tree.File(device + "/busnum", "1\n");
    Tree.File(device + "/devnum", "4\n");
    Tree.File(device + "/idVendor", std::string(chip.Vendor) + "\n");
    Tree.File(device + "/idProduct", std::string(chip.Product) + "\n");
    Tree.File(device + "/bcdDevice", std::string(chip.Release) + "\n");
    const std::string port = device + "/1-2:1.0/" + tty;
    Tree.Folder(port + "/tty/" + tty);
    Tree.Folder(std::string("bus/usb-serial/drivers/") + chip.Driver);
    Tree.Link(port + "/driver", Tree.Path() / "bus/usb-serial/drivers" / chip.Driver);
    Tree.Link("sys/" + tty + "/device", Tree.Path() / port);
  }

  TTempFolder Tree;
};

TEST_P(AdapterChip, NamesTheChipByItsDriverAndItsUsbIds) {
  UsbSerial("ttyUSB0", GetParam());
  EXPECT_EQ(AdapterChipWords(FakeSystemPaths(Tree), "ttyUSB0"), GetParam().Words);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, AdapterChip,
    ::testing::Values(TDriverCase{"Ft232r", "ftdi_sio", "0403", "6001", "0600", "FTDI FT232R (0403:6001)"},
                      TDriverCase{"FtX", "ftdi_sio", "0403", "6015", "1000", "FTDI (0403:6015)"},
                      TDriverCase{"Cp2102", "cp210x", "10c4", "ea60", "0100", "Silicon Labs CP210x (10c4:ea60)"},
                      TDriverCase{"Ch340", "ch341-uart", "1a86", "7523", "0264", "WCH CH340 (1a86:7523)"},
                      TDriverCase{"Pl2303", "pl2303", "067b", "2303", "0300", "Prolific PL2303 (067b:2303)"},
                      TDriverCase{"Other", "cdc_xyz", "1234", "abcd", "0100", "cdc_xyz (1234:abcd)"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AdapterChip, NamesNothingOnTheMainboardOrForANameThatIsNoDevice) {
  Tree.Folder("devices/platform/serial8250/tty/ttyS1");
  Tree.Link("sys/ttyS1/device", Tree.Path() / "devices/platform/serial8250");
  EXPECT_EQ(AdapterChipWords(FakeSystemPaths(Tree), "ttyS1"), "");
  EXPECT_EQ(AdapterChipWords(FakeSystemPaths(Tree), "ttyUSB9"), "");
  EXPECT_EQ(AdapterChipWords(FakeSystemPaths(Tree), "../ttyUSB0"), "");
}

}  // namespace
