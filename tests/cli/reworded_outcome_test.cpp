// Every exit code and every success of the command line comes from the
// outcome, not from its words: with every message worded otherwise, or
// with no words at all, each case ends exactly as before.

#include "tests/cli/cli_fixture.h"

#include "engine/outcome_words.h"
#include "tests/support/hex_text.h"

#include <gmock/gmock.h>

#include <cctype>
#include <functional>

namespace {

std::string OtherWords(const TOutcome&) { return "Something else entirely\r42"; }
std::string NoWords(const TOutcome&) { return {}; }

class RewordedOutcomeTest;

struct TCase {
  const char* Name;
  int Code;
  // Arranges the case and returns the arguments.
  std::function<std::vector<std::string>(RewordedOutcomeTest&)> Arrange;
};

class RewordedOutcomeTest : public TCliTest, public ::testing::WithParamInterface<TCase> {
public:
  using TCliTest::Environment;
  using TCliTest::PathOf;
  using TCliTest::ProgramHex;
  using TCliTest::Stop;
  using TCliTest::Words;
  using TCliTest::WriteFile;

  std::string GoodFile() { return WriteFile("good.hex", ProgramHex(16)); }
};

TEST_P(RewordedOutcomeTest, EndsWithTheSameExitCodeWhateverTheWords) {
  const TCase& c = GetParam();
  const std::vector<std::string> args = c.Arrange(*this);
  EXPECT_EQ(Run(args), c.Code) << "own words: " << Err;
  for (const TOutcomeWords words : {&OtherWords, &NoWords}) {
    Words = words;
    EXPECT_EQ(Run(args), c.Code) << "other words: " << Err;
    if (c.Code != 0) {
      EXPECT_THAT(Out, ::testing::Not(::testing::HasSubstr(": OK\n")));
    }
  }
}

std::vector<std::string> Program(const std::string& file, const char* port) {
  return {"program", file, "--port", port};
}

INSTANTIATE_TEST_SUITE_P(
    Cli, RewordedOutcomeTest,
    ::testing::Values(
        TCase{"program", 0, [](RewordedOutcomeTest& t) { return Program(t.GoodFile(), "COM1"); }},
        TCase{"program a missing file", 3,
              [](RewordedOutcomeTest& t) { return Program(t.PathOf("missing.hex"), "COM1"); }},
        TCase{"program a broken HEX file", 3,
              [](RewordedOutcomeTest& t) {
                return Program(t.WriteFile("bad.hex", ":0100000001FF\n" + HexEnd()), "COM1");
              }},
        TCase{"program over a port held by another program", 4,
              [](RewordedOutcomeTest& t) { return Program(t.GoodFile(), "COM6"); }},
        TCase{"program with nothing attached", 5, [](RewordedOutcomeTest& t) { return Program(t.GoodFile(), "COM4"); }},
        TCase{"program an unknown controller", 6, [](RewordedOutcomeTest& t) { return Program(t.GoodFile(), "COM7"); }},
        TCase{"program a file larger than the flash", 7,
              [](RewordedOutcomeTest& t) {
                return Program(t.WriteFile("big.hex", HexData(0x2000, {1, 2}) + HexEnd()), "COM1");
              }},
        TCase{"program a byte that reads back different", 8,
              [](RewordedOutcomeTest& t) {
                t.Environment.Target("COM1").SetStuckLow(10, 0x01);
                return Program(t.GoodFile(), "COM1");
              }},
        TCase{"program stopped", 130,
              [](RewordedOutcomeTest& t) {
                t.Stop = true;
                return Program(t.GoodFile(), "COM1");
              }},
        TCase{"info", 0,
              [](RewordedOutcomeTest&) {
                return std::vector<std::string>{"info", "--port", "COM1"};
              }},
        TCase{"info with nothing attached", 5,
              [](RewordedOutcomeTest&) {
                return std::vector<std::string>{"info", "--port", "COM4"};
              }},
        TCase{"info on a locked controller", 6,
              [](RewordedOutcomeTest&) {
                return std::vector<std::string>{"info", "--port", "COM3"};
              }},
        TCase{"verify an erased controller", 8,
              [](RewordedOutcomeTest& t) {
                return std::vector<std::string>{"verify", t.GoodFile(), "--port", "COM1"};
              }},
        TCase{"verify a locked controller", 6,
              [](RewordedOutcomeTest& t) {
                return std::vector<std::string>{"verify", t.GoodFile(), "--port", "COM3"};
              }},
        TCase{"read", 0,
              [](RewordedOutcomeTest& t) {
                return std::vector<std::string>{"read", t.PathOf("out.hex"), "--port", "COM1"};
              }},
        TCase{"read into a missing folder", 3,
              [](RewordedOutcomeTest& t) {
                return std::vector<std::string>{"read", t.PathOf("no/out.hex"), "--port", "COM1"};
              }}),
    [](const auto& info) {
      std::string name;
      for (const char* p = info.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
