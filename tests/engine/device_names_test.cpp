// The names Windows opens as devices: refused by every writer of the tool,
// on every system, before anything is opened.
#include "engine/files/atomic_file.h"
#include "engine/files/device_names.h"
#include "engine/files/utf8_path.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {
namespace fs = std::filesystem;

TEST(DeviceNames, AreKnownInEveryFormWindowsTakes) {
  // Accepted forms show that case, chained extensions, spaces or dots around the extension, a
  // trailing colon, a drive or folder prefix with either separator all still count; only the last
  // path component is judged, as "C:\\bench\\lpt2:" shows.
  for (const char* name : {"COM1",
                           "com1.log",
                           "AUX.txt",
                           "NUL.log",
                           "nul",
                           "Con.hex",
                           "PRN.tar.gz",
                           "LPT9.x",
                           "com1 .hex",
                           "COM1...",
                           "COM1 . log",
                           "aux  ",
                           "CONIN$",
                           "conout$.txt",
                           "COM\xC2\xB9.log",
                           "lpt\xC2\xB2",
                           "COM\xC2\xB3",
                           "C:\\Pr\xC3\xBC"
                           "fung\\COM1.log",
                           "/srv/bench/AUX.txt",
                           "C:COM4.hex",
                           "COM1:",
                           "nul:",
                           "Aux:.log",
                           "C:\\bench\\lpt2:",
                           "C:con:"})
    EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
  // Refused: two-digit or zero port numbers, a bare COM, a device name inside a longer name, a
  // device name used only as a folder ("COM1/x.log", "AUX folder/run.log"), and the empty string.
  for (const char* name : {"COM10.log", "COM0.log", "COM.log", "board-COM1.flash", "COM1x.log", ".COM1.log", "xNUL",
                           "CONSOLE.log", "LPT\xC2\xB4", "COM1/x.log", "AUX folder/run.log", "firmware.hex", ""})
    EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
}

// The refusal quotes the whole path and the device part in the case it was given; an empty string
// means the name is accepted.
TEST(DeviceNames, TheRefusalNamesTheDeviceAndTheName) {
  EXPECT_THAT(DeviceNameRefusal(PathFromUtf8("bench/com1 .hex")),
              ::testing::HasSubstr("\"bench/com1 .hex\" is named like a Windows device (com1)"));
  EXPECT_EQ(DeviceNameRefusal(PathFromUtf8("bench/com10.hex")), "");
}

// The whole-file writer (read's output, the saved EEPROM, the window's
// settings) refuses before it makes anything, even its temporary file.
TEST(DeviceNames, TheWholeFileWriterRefusesThemAndLeavesNothing) {
  TTempFolder folder;
  // Each name goes to all three writer entry points: the refusal text, the replacing writer, and
  // creating a new file.
  for (const char* name : {"COM1.log", "AUX.txt", "NUL.log", "com1 .hex"}) {
    const fs::path target = folder / name;
    EXPECT_THAT(ReplaceRefusal(target), ::testing::HasSubstr("Windows device")) << name;
    EXPECT_THROW(ReplaceFile(target, "bytes"), std::system_error) << name;
    // A negative result from CreateNewFile is its refusal.
    EXPECT_LT(CreateNewFile(target), 0) << name;
  }
  // An empty folder shows that no refused name left a temporary file behind.
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}
}  // namespace
