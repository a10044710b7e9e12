#include "engine/links/link.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {
// A link that answers from a script and records how its writes ended.
class TEndingsLink final : public TLink {
public:
  std::vector<bool> ByteAnswers;                     // per WriteOneByte, in turn
  std::vector<std::vector<std::uint8_t>> PageReads;  // per WritePage, in turn
  std::vector<int> PageWaits;
  std::vector<std::string> Endings;

  TOutcome Open() override { return {}; }
  void Close() override {}
  void TargetLineLevel(bool) override {}
  std::uint32_t Exchange(const TInstruction&) override { return 0; }
  std::vector<std::uint8_t> WritePage(const TPageWrite& page) override {
    PageWaits.push_back(page.WaitMs);
    const std::vector<std::uint8_t> read = PageReads.front();
    PageReads.erase(PageReads.begin());
    return read;
  }
  void AfterWrites() override { Endings.push_back("after writes"); }

protected:
  bool WriteOneByte(const TByteWrite&) override {
    const bool answer = ByteAnswers.front();
    ByteAnswers.erase(ByteAnswers.begin());
    return answer;
  }
  void AfterWriteFailure() override { Endings.push_back("after failure"); }
};

TPageWrite PageWithLoads(bool loads) {
  TPageWrite page;
  if (loads) page.Loads.push_back(Instruction(TOp::WriteProgramLow, 0, 0x12));
  page.WaitMs = 5;
  page.Reads.push_back(Instruction(TOp::ReadProgramLow, 0));
  return page;
}

struct TSequenceCase {
  const char* What;
  std::vector<bool> Answers;
  std::vector<std::string> Endings;
};

TEST(LinkEndings, AWriteSequenceEndsOnceTheWayItsLastWriteWent) {
  const std::vector<TSequenceCase> cases = {
      {"all written", {true, true}, {"after writes"}},
      {"nothing to write", {}, {"after writes"}},
      {"the second fails", {true, false}, {"after failure"}},
  };
  for (const TSequenceCase& c : cases) {
    TEndingsLink link;
    link.ByteAnswers = c.Answers;
    {
      const TLink::TWrites writes = link.Writes();
      for (std::size_t i = 0; i < c.Answers.size(); ++i)
        if (!link.WriteByte({})) break;
    }
    EXPECT_EQ(link.Endings, c.Endings) << c.What;
  }
}

TEST(LinkEndings, AnExceptionLeavesTheLinesAlone) {
  TEndingsLink link;
  link.ByteAnswers = {true};
  EXPECT_THROW(
      {
        const TLink::TWrites writes = link.Writes();
        (void)link.WriteByte({});
        throw std::runtime_error("stop");
      },
      std::runtime_error);
  EXPECT_TRUE(link.Endings.empty());
}

TEST(LinkEndings, WriteAllEndsAtItsFailingByteOnly) {
  TEndingsLink link;
  link.ByteAnswers = {true, true};
  EXPECT_EQ(link.WriteAll({{}, {}}, [](std::size_t) {}), 2u);
  EXPECT_TRUE(link.Endings.empty()) << "the target level follows a whole write";
  link.ByteAnswers = {true, false};
  EXPECT_EQ(link.WriteAll({{}, {}, {}}, [](std::size_t) {}), 1u);
  EXPECT_EQ(link.Endings, std::vector<std::string>{"after failure"});
}

TEST(LinkEndings, APageIsWrittenAgainWithTwiceTheWaitThenEndsAsFailed) {
  TEndingsLink link;
  link.PageReads = {{0xFF}, {0xFF}};
  EXPECT_EQ(link.WriteCheckedPage(PageWithLoads(true), {0x12}), std::optional<std::size_t>(0));
  EXPECT_EQ(link.PageWaits, (std::vector<int>{5, 10}));
  EXPECT_EQ(link.Endings, std::vector<std::string>{"after failure"});
}

TEST(LinkEndings, APageThatReadsBackOnTheSecondWriteEndsNothing) {
  TEndingsLink link;
  link.PageReads = {{0xFF}, {0x12}};
  EXPECT_EQ(link.WriteCheckedPage(PageWithLoads(true), {0x12}), std::nullopt);
  EXPECT_TRUE(link.Endings.empty());
}

TEST(LinkEndings, AnErasedPageIsReadOnce) {
  TEndingsLink link;
  link.PageReads = {{0x00}};
  EXPECT_EQ(link.WriteCheckedPage(PageWithLoads(false), {0xFF}), std::optional<std::size_t>(0));
  EXPECT_EQ(link.PageWaits.size(), 1u);
  EXPECT_EQ(link.Endings, std::vector<std::string>{"after failure"});
}
}  // namespace
