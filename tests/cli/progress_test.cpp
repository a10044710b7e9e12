// The pieces of the output that hold arithmetic: the time texts of the
// progress bar and the log's hash.

#include "app/cli/progress_display.h"
#include "app/cli/sha256.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(DurationText, MinutesAndSecondsAndHoursWhenNeeded) {
  EXPECT_EQ(DurationText(0), "0:00");
  EXPECT_EQ(DurationText(59'999'999), "0:59");
  EXPECT_EQ(DurationText(65'000'000), "1:05");
  EXPECT_EQ(DurationText(3'725'000'000), "1:02:05");
}

TEST(ProgressBar, TimeLeftFollowsThePaceSoFar) {
  std::ostringstream out;
  TProgressDisplay display(out, true, {"COM1"});
  display.Step(0, "Writing program memory...", 0);
  display.Gauge(0, 1000, 3999, 10'000'000);
  EXPECT_NE(out.str().find(" 25%  1001/4000 words  0:10 elapsed  0:29 left"), std::string::npos) << out.str();
}

// FIPS 180-4 examples: the empty message, one block, and a message whose
// padding needs a second block.
TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(Sha256Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

}  // namespace
