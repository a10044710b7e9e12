// The system's words for the component's error numbers, and the lines made
// from them: the window's given text never changes, the reason comes beside it.

#include "comport/com_port.h"
#include "comport/ecomport.h"
#include "platform/system_error_text.h"
#include "tests/comport/com_port_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(SystemErrorText, SaysNothingForSuccessOrANumberWithoutWords) {
  EXPECT_EQ(SystemErrorText(0), "");
  EXPECT_EQ(SystemErrorText(987654), "");
}

#if !defined(_WIN32)
TEST(SystemErrorText, GivesTheSystemsOwnWords) {
  const struct {
    int Error;
    const char* Words;
  } cases[] = {
      {EACCES, "Permission denied"},
      {EBUSY, "Device or resource busy"},
      {ENOENT, "No such file or directory"},
      {EIO, "Input/output error"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.Error), c.Words) << c.Error;
}
#else
TEST(SystemErrorText, GivesTheSystemsOwnWordsWithoutALineEnd) {
  for (int error : {2, 5, 32}) {
    const std::string words = SystemErrorText(error);
    EXPECT_FALSE(words.empty()) << error;
    EXPECT_EQ(words.find_first_of("\r\n"), std::string::npos) << error;
  }
}
#endif

struct TReasonCase {
  int Error;
  const char* Hint;
  std::string Reason;
};

TEST(EComPortReason, JoinsTheSystemsWordsAndTheHint) {
  const std::string busy = SystemErrorText(EBUSY);
  const TReasonCase cases[] = {
      {EBUSY, "", busy},
      {EBUSY, "this port is the system console", busy + "; this port is the system console"},
      {987654, "the port is in use by another program", "the port is in use by another program"},
      {987654, "", ""},
  };
  for (const TReasonCase& c : cases) {
    const EComPort error(ComPortText::OpenFailed, c.Error, c.Hint);
    EXPECT_EQ(error.Reason(), c.Reason) << c.Error << " " << c.Hint;
    // The given text is the same with or without a reason.
    EXPECT_EQ(std::string(error.what()), "Unable to open com port (win error code: " + std::to_string(c.Error) + ")");
  }
}

TEST(PortErrorWords, SaysTheTextTheNumberAndTheReasonWithoutTheWindowsLabel) {
  const std::string busy = SystemErrorText(EBUSY);
  const struct {
    EComPort Error;
    std::string Line;
  } cases[] = {
      {EComPort(ComPortText::OpenFailed, EBUSY, "this port is the system console"),
       "Unable to open com port (error " + std::to_string(EBUSY) + "): " + busy + "; this port is the system console"},
      {EComPort(ComPortText::EscapeFailed, EBUSY),
       "EscapeCommFunction function failed (error " + std::to_string(EBUSY) + "): " + busy},
      {EComPort(ComPortText::ModemStatusFailed, 987654), "GetCommModemStatus function failed (error 987654)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortErrorWords(c.Error), c.Line);
    EXPECT_EQ(PortErrorWords(c.Error).find("win error code"), std::string::npos);
  }
}

TEST_F(ComPortTest, ARefusedOpeningCarriesTheBackendsHint) {
  Backend.Fail("Open", EBUSY);
  Backend.HintOnOpen("the port is in use by another program");
  try {
    Port->Open();
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_STREQ(error.what(), ("Unable to open com port (win error code: " + std::to_string(EBUSY) + ")").c_str());
    EXPECT_EQ(error.Hint(), "the port is in use by another program");
  }
}

TEST_F(ComPortTest, ASettingsFailureCarriesNoOpeningHint) {
  // The hint is about the opening; a later step's refusal is not explained by it.
  Backend.HintOnOpen("the port is in use by another program");
  Backend.Fail("SetCommState", EIO);
  try {
    Port->Open();
    FAIL() << "no error";
  } catch (const EComPort& error) {
    EXPECT_EQ(error.Hint(), "");
  }
}

}  // namespace
