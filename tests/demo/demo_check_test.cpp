#include "app/demo_check.h"
#include "app/demo_object_file.h"
#include "sim/virtual_clock.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::vector<std::uint8_t> LowByteFirst(const std::vector<std::uint16_t>& words) {
  std::vector<std::uint8_t> bytes;
  for (const auto word : words) {
    bytes.push_back(static_cast<std::uint8_t>(word));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return bytes;
}

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

class DemoCheck : public ::testing::Test {
protected:
  TVirtualClock clock_;
  TAvrTarget target_{clock_, TAvrPart::AT90S8515};
};

TEST_F(DemoCheck, ErasedFlashLacksTheProgram) { EXPECT_FALSE(FlashHoldsDemoProgram(target_)); }

TEST_F(DemoCheck, ProgrammedFlashHoldsIt) {
  target_.SetFlash(LowByteFirst(DemoProgram()));
  EXPECT_TRUE(FlashHoldsDemoProgram(target_));
}

// An update cut off before its last word must not pass.
TEST_F(DemoCheck, LastWordMissingIsNoticed) {
  auto words = DemoProgram();
  words.back() = 0xFFFF;
  target_.SetFlash(LowByteFirst(words));
  EXPECT_FALSE(FlashHoldsDemoProgram(target_));
}

// Low byte first: the same words with their bytes swapped are another program.
TEST_F(DemoCheck, ByteOrderMatters) {
  auto bytes = LowByteFirst(DemoProgram());
  std::swap(bytes[0], bytes[1]);
  target_.SetFlash(bytes);
  EXPECT_FALSE(FlashHoldsDemoProgram(target_));
}

TEST_F(DemoCheck, ReportSaysWhichOne) {
  TTempFolder folder;
  WriteFlashReport(target_, folder / "report.txt");
  EXPECT_EQ(FirstLine(folder / "report.txt"), "flash lacks demo.obj");
  target_.SetFlash(LowByteFirst(DemoProgram()));
  WriteFlashReport(target_, folder / "report.txt");
  EXPECT_EQ(FirstLine(folder / "report.txt"), "flash holds demo.obj");
}

}  // namespace
