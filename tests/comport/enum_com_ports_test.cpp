#include "comport/com_port.h"
#include "tests/comport/fake_backend.h"

#include <gtest/gtest.h>

namespace {

using TList = std::vector<std::string>;

TEST(EnumComPorts, AppendsInTheSystemsOrder) {
  TFakeBackend backend;
  backend.SetPorts({"COM3", "COM1", "COM3"});
  TList list{"kept"};
  EnumComPorts(backend, list);
  EXPECT_EQ(list, (TList{"kept", "COM3", "COM1", "COM3"}));
}

TEST(EnumComPorts, NothingToListLeavesTheListAsItWas) {
  TFakeBackend backend;
  TList list{"kept"};
  EnumComPorts(backend, list);
  EXPECT_EQ(list, TList{"kept"});
}

TEST(EnumComPorts, RefusalRaisesAndAddsNothing) {
  TFakeBackend backend;
  backend.SetPorts({"COM1"});
  backend.Fail("EnumPorts", 1722);
  TList list{"kept"};
  try {
    EnumComPorts(backend, list);
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "EnumPorts function failed (win error code: 1722)");
    EXPECT_EQ(error.ErrorCode(), 1722);
  }
  EXPECT_EQ(list, TList{"kept"});
}

}  // namespace
