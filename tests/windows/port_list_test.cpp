// Port enumeration: the two-request pattern against a scripted spooler, the
// name filter as a table, and one real EnumPortsA under wine.
#include "comport/com_port.h"
#include "comport/windows/backend.h"
#include "comport/windows/port_list.h"

#include <gtest/gtest.h>
#include <winspool.h>
// winspool.h maps EnumPorts to EnumPortsA, which would rename the backend's
// method in this file.
#undef EnumPorts

#include <cstring>
#include <string>
#include <vector>

namespace {

using TNames = std::vector<std::string>;

// A spooler that answers as EnumPortsA does: PORT_INFO_1A records at the
// start of the caller's buffer, their strings after them.
class TScriptedSpooler {
public:
  explicit TScriptedSpooler(TNames ports) : Ports_(std::move(ports)) {}

  // The error of the second request; 0 lets it succeed.
  DWORD SecondError = 0;
  // Makes the first request succeed, as for a system with no ports.
  bool FirstSucceeds = false;
  // Makes the first request fail with this error instead of the size.
  DWORD FirstError = 0;
  int Requests = 0;

  TEnumPortsRequest Request() {
    return [this](BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
      return Answer(buffer, size, needed, returned);
    };
  }

private:
  TNames Ports_;

  DWORD BytesNeeded() const {
    DWORD bytes = static_cast<DWORD>(Ports_.size() * sizeof(PORT_INFO_1A));
    for (const auto& name : Ports_) bytes += static_cast<DWORD>(name.size() + 1);
    return bytes;
  }

  BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
  }

  BOOL Answer(BYTE* buffer, DWORD size, DWORD* needed, DWORD* returned) {
    ++Requests;
    *returned = 0;
    if (Requests == 1 && FirstSucceeds) return TRUE;
    if (Requests == 1 && FirstError != 0) return Fail(FirstError);
    if (Requests > 1 && SecondError != 0) return Fail(SecondError);
    *needed = BytesNeeded();
    if (buffer == nullptr || size < *needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    Fill(buffer);
    *returned = static_cast<DWORD>(Ports_.size());
    return TRUE;
  }

  void Fill(BYTE* buffer) const {
    auto* records = reinterpret_cast<PORT_INFO_1A*>(buffer);
    char* text = reinterpret_cast<char*>(buffer + Ports_.size() * sizeof(PORT_INFO_1A));
    for (std::size_t i = 0; i < Ports_.size(); ++i) {
      std::memcpy(text, Ports_[i].c_str(), Ports_[i].size() + 1);
      records[i].pName = text;
      text += Ports_[i].size() + 1;
    }
  }
};

TEST(PortList, KeepsComPortsInTheSystemsOrder) {
  TScriptedSpooler spooler({"COM1:", "LPT1:", "COM3:", "FILE:"});
  TNames names;
  EXPECT_EQ(ListComPorts(spooler.Request(), names), 0);
  EXPECT_EQ(names, (TNames{"COM1", "COM3"}));
  EXPECT_EQ(spooler.Requests, 2);
}

TEST(PortList, ListsPortsAboveNineWhole) {
  TScriptedSpooler spooler({"COM1:", "COM10:", "COM256:"});
  TNames names;
  EXPECT_EQ(ListComPorts(spooler.Request(), names), 0);
  EXPECT_EQ(names, (TNames{"COM1", "COM10", "COM256"}));
}

TEST(PortList, AppendsToWhatIsThere) {
  TScriptedSpooler spooler({"COM2:"});
  TNames names{"earlier"};
  EXPECT_EQ(ListComPorts(spooler.Request(), names), 0);
  EXPECT_EQ(names, (TNames{"earlier", "COM2"}));
}

TEST(PortList, NothingToListIsNoError) {
  TScriptedSpooler spooler({"COM1:"});
  spooler.FirstSucceeds = true;
  TNames names;
  EXPECT_EQ(ListComPorts(spooler.Request(), names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(spooler.Requests, 1);
}

TEST(PortList, AFirstRequestRefusedForAnotherReasonIsReturned) {
  TScriptedSpooler spooler({"COM1:"});
  spooler.FirstError = ERROR_ACCESS_DENIED;
  TNames names;
  EXPECT_EQ(ListComPorts(spooler.Request(), names), static_cast<int>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(spooler.Requests, 1);
}

TEST(PortList, ASecondRequestRefusedIsReturnedWithNothingAppended) {
  TScriptedSpooler spooler({"COM1:", "COM2:"});
  spooler.SecondError = RPC_S_SERVER_UNAVAILABLE;
  TNames names;
  EXPECT_EQ(ListComPorts(spooler.Request(), names), static_cast<int>(RPC_S_SERVER_UNAVAILABLE));
  EXPECT_TRUE(names.empty());
}

TEST(PortList, TheComponentRaisesTheRefusal) {
  // The same refusal seen from the window's side: the component's text with
  // the system's number.
  class TRefusingBackend : public TDeviceBackend {
  public:
    int EnumPorts(TNames& names) override {
      TScriptedSpooler spooler({"COM1:"});
      spooler.FirstError = ERROR_ACCESS_DENIED;
      return ListComPorts(spooler.Request(), names);
    }
    int Open(const std::string&) override { return 0; }
    int SetupComm() override { return 0; }
    int SetCommState(int) override { return 0; }
    int SetCommTimeouts() override { return 0; }
    int SetDTR(bool) override { return 0; }
    int SetRTS(bool) override { return 0; }
    int SetBreak(bool) override { return 0; }
    int GetModemStatus(TModemLines&) override { return 0; }
    int Purge() override { return 0; }
    void Close() override {}
    int WaitLineChange(unsigned&) override { return WaitCancelled; }
    void CancelWait() override {}
  } backend;
  TNames list;
  try {
    EnumComPorts(backend, list);
    FAIL() << "no error raised";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), "EnumPorts function failed (win error code: 5)");
  }
}

struct TNameCase {
  std::string System;
  std::string Shown;  // "" when left out
};

class PortBoxNameCase : public ::testing::TestWithParam<TNameCase> {};

TEST_P(PortBoxNameCase, ShowsOrLeavesOut) { EXPECT_EQ(PortBoxName(GetParam().System), GetParam().Shown); }

INSTANTIATE_TEST_SUITE_P(SystemNames, PortBoxNameCase,
                         ::testing::Values(TNameCase{"COM1:", "COM1"}, TNameCase{"COM3:", "COM3"},
                                           TNameCase{"COM10:", "COM10"}, TNameCase{"COM256:", "COM256"},
                                           TNameCase{"COM7", "COM7"},  // a name without a colon stays whole
                                           TNameCase{"LPT1:", ""}, TNameCase{"FILE:", ""}, TNameCase{"com1:", ""},
                                           TNameCase{"Com2:", ""}, TNameCase{"CO", ""}, TNameCase{"", ""},
                                           TNameCase{"NUL:", ""}, TNameCase{" COM1:", ""}));

TEST(SystemPortList, AnswersAndListsOnlyComPorts) {
  TWindowsBackend backend;
  TNames names;
  ASSERT_EQ(backend.EnumPorts(names), 0);
  for (const auto& name : names) {
    ASSERT_GE(name.size(), 4u) << name;
    EXPECT_EQ(name.substr(0, 3), "COM") << name;
    EXPECT_EQ(name.find_first_not_of("0123456789", 3), std::string::npos) << name;
  }
}

}  // namespace
