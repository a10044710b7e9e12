// The words a refused opening gets on Linux, and that the backend gives them
// for the refusals a pty and a fake device folder can show.

#include "comport/linux/backend.h"
#include "comport/linux/open_refusal_hint.h"
#include "pty_port_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(LinuxOpenHint, NamesWhatTheTechnicianCanDoAboutIt) {
  const struct {
    TOpenRefusal Refusal;
    const char* Hint;
  } cases[] = {
      {{EBUSY, false, ""}, "the port is in use by another program"},
      {{EBUSY, true, ""}, "this port is the system console"},
      {{EACCES, false, "dialout"}, "you are not in the group that owns the port (dialout)"},
      {{EPERM, false, "uucp"}, "you are not in the group that owns the port (uucp)"},
      // In the group already: the device's own rights refuse, nothing to add.
      {{EACCES, false, ""}, ""},
      {{ENOENT, false, ""}, "there is no such port on this computer"},
      {{ENXIO, false, ""}, "there is no hardware behind this port"},
      {{ENODEV, false, ""}, "there is no hardware behind this port"},
      {{EIO, false, ""}, ""},
      {{EINVAL, false, ""}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LinuxOpenHint(c.Refusal), c.Hint) << c.Refusal.Error << " console " << c.Refusal.SystemConsole;
}

bool InOurGroups(gid_t group) {
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
  const int got = getgroups(static_cast<int>(groups.size()), groups.data());
  return group == getegid() || std::find(groups.begin(), groups.begin() + std::max(got, 0), group) != groups.end();
}

TEST(GroupNotJoined, NamesTheDevicesGroupOnlyWhenWeAreNotInIt) {
  TTempFolder tree;
  tree.File("ours", "");
  EXPECT_EQ(GroupNotJoined(tree.Path("ours")), "");
  EXPECT_EQ(GroupNotJoined(tree.Path("missing")), "");

  gid_t stranger = 4242;
  while (InOurGroups(stranger)) ++stranger;
  tree.File("theirs", "");
  if (chown(tree.Path("theirs").c_str(), static_cast<uid_t>(-1), stranger) != 0)
    GTEST_SKIP() << "only root can give a file to a group it is not in";
  const group* entry = getgrgid(stranger);
  // A group without a name in the group database is told by its number.
  EXPECT_EQ(GroupNotJoined(tree.Path("theirs")), entry ? std::string(entry->gr_name) : std::to_string(stranger));
}

class LinuxBackendRefusalHint : public TPtyPortTest {};

TEST_F(LinuxBackendRefusalHint, ASecondProgramOnThePortIsToldItIsInUse) {
  ASSERT_EQ(Backend.Open("ttyUSB0"), 0);
  TLinuxBackend second(Paths());
  EXPECT_EQ(second.Open("ttyUSB0"), EBUSY);
  EXPECT_EQ(second.OpenRefusalHint(), "the port is in use by another program");
  Backend.Close();
  ASSERT_EQ(second.Open("ttyUSB0"), 0);
  EXPECT_EQ(second.OpenRefusalHint(), "");  // a later success forgets it
}

TEST_F(LinuxBackendRefusalHint, AMissingDeviceIsNoSuchPort) {
  EXPECT_EQ(Backend.Open("ttyUSB7"), ENOENT);
  EXPECT_EQ(Backend.OpenRefusalHint(), "there is no such port on this computer");
}

TEST_F(LinuxBackendRefusalHint, TheSystemConsoleIsNamedAsSuch) {
  // Refused with EBUSY as before, so the number stays; only the hint tells it
  // apart from a port that another program holds.
  Tree.Link("dev/ttyS0", Pty.SlavePath());
  Tree.File("sys/ttyS0/console", "Y\n");
  EXPECT_EQ(Backend.Open("COM1"), EBUSY);
  EXPECT_EQ(Backend.OpenRefusalHint(), "this port is the system console");
}

}  // namespace
