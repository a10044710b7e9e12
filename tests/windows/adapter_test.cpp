// The D2XX adapter where FTDI's DLL is missing (as under wine, and on a
// machine without FTDI's driver): a clear answer, no crash, nothing to close.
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
