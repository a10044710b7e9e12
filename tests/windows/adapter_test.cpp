// The D2XX adapter where FTDI's DLL is missing (as under wine, and on a
// machine without FTDI's driver): a clear answer, no crash, nothing to close.
// And the chip behind a port, from the system's device list.
#include "ftdi/platform_adapter.h"
#include "ftdi/windows/adapter.h"

#include <gtest/gtest.h>

namespace {

TEST(D2xxAdapter, SaysSoWhenTheLibraryIsMissing) {
  for (const wchar_t* dll : {L"ftd2xx.dll", L"karven-no-such-library.dll"}) {
    TD2xxAdapter adapter(dll);
    EXPECT_EQ(adapter.Open("COM3"), TAdapterOpen::LibraryMissing);
    EXPECT_NE(adapter.ErrorText().find("ftd2xx.dll"), std::string::npos);
    adapter.Close();
  }
}

TEST(D2xxAdapter, RefusesANameThatIsNoComPortBeforeLoadingAnything) {
  TD2xxAdapter adapter(L"karven-no-such-library.dll");
  for (const char* name : {"", "COM", "COMX", "LPT1", "COM0"}) {
    EXPECT_EQ(adapter.Open(name), TAdapterOpen::NotFtdi) << name;
  }
}

}  // namespace

// The system's device list asked for real: wine has no USB adapter, so no
// port names a chip, and a name no port has is no error.
TEST(PortAdapterChip, NamesNoChipWhereTheSystemListsNoUsbPort) {
  for (const char* name : {"COM1", "COM99", "", "LPT1"}) EXPECT_EQ(PortAdapterChip(name), "") << name;
}
