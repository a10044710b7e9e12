#include "comport/com_port.h"
#include "tests/comport/fake_backend.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TNameCase {
  const char* Given;
  const char* Expected;

  friend void PrintTo(const TNameCase& c, std::ostream* out) { *out << '"' << c.Given << "\" -> " << c.Expected; }
};

// The name comes from an editable box and from the settings file, so
// anything can arrive; whatever is not a plain number from 1 to 96 after
// the optional "COM" must land on COM1.
const TNameCase NameCases[] = {
    {"", "COM1"},
    {"COM1", "COM1"},
    {"com7", "COM7"},
    {"cOm96", "COM96"},
    {"COM10", "COM10"},
    {"COM97", "COM1"},
    {"COM0", "COM1"},
    {"COM-3", "COM1"},
    {"COM-0", "COM1"},
    {"COM+5", "COM5"},
    {"COM012", "COM12"},
    {"5", "COM5"},
    {"96", "COM96"},
    {"97", "COM1"},
    {"COMx", "COM1"},
    {"COM", "COM1"},
    {"CO", "COM1"},
    {"COM 5", "COM1"},
    {" COM5", "COM1"},
    {"COM5 ", "COM1"},
    {"COM3:", "COM1"},
    {"COM$A", "COM1"},
    {"COM0x5", "COM1"},
    {"COM5x", "COM1"},
    {"COM+", "COM1"},
    {"COM-", "COM1"},
    {"COM+-5", "COM1"},
    {"COMCOM5", "COM1"},
    {"COM99999999999999999999", "COM1"},
    {"COM4294967297", "COM1"},
    {"LPT1", "COM1"},
    {"FILE:", "COM1"},
};

class NamingRule : public ::testing::TestWithParam<TNameCase> {};

TEST_P(NamingRule, DefaultBackendNameFollowsTheRule) {
  TFakeBackend backend;
  EXPECT_EQ(backend.CanonicalName(GetParam().Given), GetParam().Expected);
}

TEST_P(NamingRule, PortStoresTheBackendsName) {
  TFakeBackend backend;
  TComPort port(backend);
  port.SetPort("COM9");
  port.SetPort(GetParam().Given);
  EXPECT_EQ(port.Port(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, NamingRule, ::testing::ValuesIn(NameCases));

TEST(NamingRuleLimit, FollowsTheGivenHighestNumber) {
  EXPECT_EQ(ComNameRule("COM200", 256), "COM200");
  EXPECT_EQ(ComNameRule("COM256", 256), "COM256");
  EXPECT_EQ(ComNameRule("COM257", 256), "COM1");
  EXPECT_EQ(ComNameRule("COM5", 4), "COM1");
}

// A backend that reaches more ports widens the rule; the component must ask
// the backend rather than apply the classic limit itself.
class TWideBackend : public TFakeBackend {
public:
  std::string CanonicalName(std::string_view given) const override { return ComNameRule(given, 256); }
};

TEST(PortName, ComesFromTheBackend) {
  TWideBackend backend;
  TComPort port(backend);
  port.SetPort("com200");
  EXPECT_EQ(port.Port(), "COM200");
  port.Open();
  EXPECT_EQ(backend.Calls().front(), "Open COM200");
}

TEST(PortName, IsCom1AtFirst) {
  TFakeBackend backend;
  TComPort port(backend);
  EXPECT_EQ(port.Port(), "COM1");
}

TEST(ComPortError, AppendsTheSystemErrorNumber) {
  EComPort error(ComPortText::OpenFailed, 2);
  EXPECT_STREQ(error.what(), "Unable to open com port (win error code: 2)");
  EXPECT_EQ(error.Text(), "Unable to open com port");
  EXPECT_EQ(error.ErrorCode(), 2);
}

}  // namespace
