// The naming rule of this backend: the component's rule, but with the whole
// range of Windows port numbers.
#include "comport/windows/backend.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TNamingCase {
  std::string Given;
  std::string Stored;
};

std::ostream& operator<<(std::ostream& out, const TNamingCase& c) {
  return out << '"' << c.Given << "\" -> " << c.Stored;
}

class WindowsPortName : public ::testing::TestWithParam<TNamingCase> {
protected:
  TWindowsBackend Backend;
};

TEST_P(WindowsPortName, FollowsTheRuleUpTo256) {
  EXPECT_EQ(Backend.CanonicalName(GetParam().Given), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsPortName,
                         ::testing::Values(TNamingCase{"COM1", "COM1"}, TNamingCase{"COM3", "COM3"},
                                           TNamingCase{"COM10", "COM10"}, TNamingCase{"COM96", "COM96"},
                                           TNamingCase{"COM97", "COM97"}, TNamingCase{"COM255", "COM255"},
                                           TNamingCase{"COM256", "COM256"},
                                           // beyond the range, or no number at all: port 1
                                           TNamingCase{"COM257", "COM1"}, TNamingCase{"COM0", "COM1"},
                                           TNamingCase{"COM-3", "COM1"}, TNamingCase{"COM", "COM1"},
                                           TNamingCase{"", "COM1"}, TNamingCase{"COMx", "COM1"},
                                           TNamingCase{"COM5:", "COM1"}, TNamingCase{"COM99999999999", "COM1"},
                                           // the prefix in any case, or none
                                           TNamingCase{"com12", "COM12"}, TNamingCase{"cOm200", "COM200"},
                                           TNamingCase{"42", "COM42"}, TNamingCase{"LPT1", "COM1"}));

}  // namespace
