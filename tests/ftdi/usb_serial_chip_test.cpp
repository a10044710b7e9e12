// The chip behind a port in words, from its Linux driver or from the
// vendor's number in a Windows hardware id: the same words either way, and
// FT232R only where the device's release says so.

#include "ftdi/usb_serial_chip.h"

#include <gtest/gtest.h>

namespace {

struct THardwareIdCase {
  const char* Name;
  const char* Id;
  const char* Words;  // "" when the id names no USB device
};

void PrintTo(const THardwareIdCase& c, std::ostream* os) { *os << c.Name; }

class HardwareId : public ::testing::TestWithParam<THardwareIdCase> {};

TEST_P(HardwareId, NamesTheChipAsLinuxDoes) {
  const std::optional<TUsbIds> ids = ParseHardwareId(GetParam().Id);
  EXPECT_EQ(ids ? ChipWordsByVendor(*ids) : std::string(), GetParam().Words);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HardwareId,
    ::testing::Values(
        THardwareIdCase{"Ft232rDevice", "USB\\VID_0403&PID_6001&REV_0600", "FTDI FT232R (0403:6001)"},
        // FTDI's driver names the port on its own bus, without the release:
        // the FT232BM has the same product number, so no FT232R is claimed.
        THardwareIdCase{"FtdiBusPort", "FTDIBUS\\COMPORT&VID_0403&PID_6001", "FTDI (0403:6001)"},
        THardwareIdCase{"FtX", "USB\\VID_0403&PID_6015&REV_1000", "FTDI (0403:6015)"},
        THardwareIdCase{"Cp2102", "USB\\VID_10C4&PID_EA60&REV_0100", "Silicon Labs CP210x (10c4:ea60)"},
        THardwareIdCase{"Ch340", "USB\\VID_1A86&PID_7523&REV_0264", "WCH CH340 (1a86:7523)"},
        THardwareIdCase{"Pl2303", "USB\\VID_067B&PID_2303&REV_0300", "Prolific PL2303 (067b:2303)"},
        THardwareIdCase{"LowerCase", "usb\\vid_067b&pid_2303", "Prolific PL2303 (067b:2303)"},
        THardwareIdCase{"Unknown", "USB\\VID_1234&PID_ABCD", "USB serial (1234:abcd)"},
        THardwareIdCase{"Mainboard", "ACPI\\PNP0501", ""},
        THardwareIdCase{"NoProduct", "USB\\VID_0403", ""},
        THardwareIdCase{"ShortNumber", "USB\\VID_04&PID_6001", ""},
        // A tag inside a longer word is no tag.
        THardwareIdCase{"TagInAWord", "USB\\XVID_0403&XPID_6001", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ChipWords, TheLinuxDriverNamesTheFamily) {
  const TUsbIds ft232r{FtdiVendor, 0x6001, Ft232rRelease};
  EXPECT_EQ(ChipWordsByDriver("ftdi_sio", ft232r), "FTDI FT232R (0403:6001)");
  EXPECT_EQ(ChipWordsByDriver("ch341-uart", {0x1A86, 0x7523, 0x0264}), "WCH CH340 (1a86:7523)");
  EXPECT_EQ(ChipWordsByDriver("cdc_xyz", {0x1234, 0xABCD, 0x0100}), "cdc_xyz (1234:abcd)");
  EXPECT_EQ(ChipWordsByDriver("", {0x1234, 0xABCD, 0x0100}), "USB serial (1234:abcd)");
}

TEST(ChipWords, OnlyTheFt232rReleaseHasSyncBitBang) {
  EXPECT_TRUE(HasSyncBitBang({FtdiVendor, 0x6001, Ft232rRelease}));
  EXPECT_FALSE(HasSyncBitBang({FtdiVendor, 0x6001, 0x0400}));  // FT232BM
  EXPECT_FALSE(HasSyncBitBang({0x10C4, 0xEA60, Ft232rRelease}));
}

}  // namespace
