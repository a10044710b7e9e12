// Port names: how "COMn" and tty names map to device files, and which names
// the port keeps.

#include "comport/linux/device_name.h"
#include "comport/linux/backend.h"
#include "tests/support/temp_folder.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

struct TResolveCase {
  const char* Name;
  int Error;
  const char* DeviceName;
};

const TResolveCase ResolveCases[] = {
    {"COM1", 0, "ttyS0"},
    {"com3", 0, "ttyS2"},
    {"cOm10", 0, "ttyS9"},
    {"COM256", 0, "ttyS255"},
    // Beyond the "COMn" range a name is just a file name in the device folder,
    // where none of these exist: opening them gives ENOENT.
    {"COM257", 0, "COM257"},
    {"COM0", 0, "COM0"},
    {"COM", 0, "COM"},
    {"ttyUSB0", 0, "ttyUSB0"},
    {"ttyACM12", 0, "ttyACM12"},
    {"", EINVAL, ""},
    {"..", EINVAL, ""},
    {"../ttyS0", EINVAL, ""},
    {"pts/0", EINVAL, ""},
    {"/dev/ttyUSB0", EINVAL, ""},
    {"tty..S0", EINVAL, ""},
};

TEST(DeviceName, ResolvesEachNameToOneFileInTheDeviceFolder) {
  for (const TResolveCase& c : ResolveCases) {
    SCOPED_TRACE(c.Name);
    const TResolvedDevice device = ResolveDevice("/fake/dev", c.Name);
    EXPECT_EQ(device.Error, c.Error);
    EXPECT_EQ(device.DeviceName, c.DeviceName);
    EXPECT_EQ(device.Path, c.Error == 0 ? std::string("/fake/dev/") + c.DeviceName : "");
  }
}

struct TCanonicalCase {
  const char* Given;
  const char* Kept;
};

const TCanonicalCase CanonicalCases[] = {
    {"ttyUSB0", "ttyUSB0"},  // listed: kept as it is
    {"ttyACM0", "ttyACM0"},
    {"COM5", "COM5"},
    {"com5", "COM5"},
    {"COM256", "COM256"},
    {"COM257", "COM1"},
    {"COM0", "COM1"},
    {"", "COM1"},
    {"garbage", "COM1"},
    // A tty name that is not listed goes through the rule.
    {"ttyUSB9", "COM1"},
    {"ttyusb0", "COM1"},  // device names are case-sensitive
    {"../ttyUSB0", "COM1"},
};

TEST(DeviceName, KeepsListedNamesAndComNamesUpTo256) {
  const std::vector<std::string> listed = {"ttyUSB0", "ttyACM0"};
  for (const TCanonicalCase& c : CanonicalCases) {
    SCOPED_TRACE(c.Given);
    EXPECT_EQ(LinuxCanonicalName(c.Given, listed), c.Kept);
  }
}

TEST(DeviceName, BackendKeepsTheNamesItListsFromSysfs) {
  TTempFolder tree;
  tree.Link("sys/ttyUSB3/device", "../../devices/usb1");
  TLinuxPaths paths;
  paths.SysClassTty = tree.Path("sys");
  paths.DevDir = tree.Path("dev");
  paths.ProcConsoles = tree.Path("none");
  const TLinuxBackend backend(paths);
  EXPECT_EQ(backend.CanonicalName("ttyUSB3"), "ttyUSB3");
  EXPECT_EQ(backend.CanonicalName("ttyUSB4"), "COM1");
  EXPECT_EQ(backend.CanonicalName("COM200"), "COM200");
}

}  // namespace
