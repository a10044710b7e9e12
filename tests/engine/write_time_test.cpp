// Both fast links on parts that write at every speed the data sheets allow
// (and a little beyond): the flash holds every byte value, the polling values
// among them, and each byte costs about the part's own write time, not a
// fixed guess of it.

#include "engine/links/bitbang_link.h"
#include "engine/links/fast_link.h"
#include "engine/protocol/write_timing.h"
#include "sim/sim_ft232r.h"
#include "tests/support/engine_fixture.h"
#include "tests/engine/flash_byte_writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <memory>
#include <string>

namespace {

constexpr std::int64_t TransferCostMicros = 1000;
// One instruction's pin states or bit delays: 32 bits of two bit delays.
constexpr std::int64_t InstructionMicros = 64 * TTiming::BitDelayMicros;
constexpr std::size_t ImageBytes = 256;

enum class TLinkUnderTest { Fast, BitBang };

struct TWriteTimeCase {
  TLinkUnderTest Link;
  TAvrPart Part;
  std::int64_t WriteMicros;
};

void PrintTo(const TWriteTimeCase& c, std::ostream* os) {
  *os << (c.Link == TLinkUnderTest::Fast ? "Fast" : "BitBang") << AvrPartInfo(c.Part).Name << "At" << c.WriteMicros
      << "us";
}

class LinkOnPart : public TEngineTest {
protected:
  // A part that refuses any edge sooner than the bit delay, on the port and
  // on an FT232R behind it.
  void AttachPart(TAvrPart part, std::int64_t writeMicros) {
    Target = std::make_shared<TAvrTarget>(Clock, part);
    Target->SetMinimumEdgeTime(TTiming::BitDelayMicros);
    Target->SetWriteTime(writeMicros);
    auto board = std::make_shared<TTargetBoard>(Target);
    Attach(board);
    Adapter = std::make_unique<TSimFt232r>(AdvanceOf(Clock), Backend, PortName, board);
    Adapter->SetTransferCost([this] { Clock.Advance(TransferCostMicros); });
  }

  void MakeLink(TLinkUnderTest kind) {
    if (kind == TLinkUnderTest::Fast) Link = std::make_unique<TFastLink>(Port, Clock);
    else Link = std::make_unique<TBitBangLink>(Port, Adapter.get(), Clock);
  }

  // Programming mode, enabled and erased, as the update leaves the part
  // before it writes.
  void EnableAndErase() {
    ASSERT_TRUE(Link->Open().Ok());
    Link->TargetLineLevel(false);
    Link->TargetLineLevel(true);
    Link->Exchange({0xAC, 0x53, 0x00, 0x00});
    Link->Exchange({0xAC, 0x80, 0x00, 0x00});
    Clock.Advance(TAvrTarget::EraseBusyMicros);
    ASSERT_EQ(Target->EraseCount(), 1);
  }

  // Every byte value once, spread so that the polling values sit among the
  // others; low byte first per word, as the update writes them.
  static std::vector<std::uint8_t> EveryValue() {
    std::vector<std::uint8_t> image(ImageBytes);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 167 + 3);
    return image;
  }

  std::vector<TByteWrite> BytesOf(const std::vector<std::uint8_t>& image) const {
    return FlashByteWrites(image, Target->Info().PollValue);
  }

  // Bytes that polling cannot tell from busy: each may wait the longest
  // write time the data sheets allow.
  std::int64_t UnpollableBytes(const std::vector<std::uint8_t>& image) const {
    const std::uint8_t poll = Target->Info().PollValue;
    return std::count_if(image.begin(), image.end(), [&](std::uint8_t b) { return b == poll && b != 0xFF; });
  }

  // Writes the image and returns the time it took on the virtual clock.
  std::int64_t WriteImage(
      const std::vector<std::uint8_t>& image, const TByteStarting& starting = [](std::size_t) {}) {
    const std::vector<TByteWrite> bytes = BytesOf(image);
    const std::int64_t started = Clock.NowMicros();
    EXPECT_EQ(Link->WriteAll(bytes, starting), bytes.size());
    return Clock.NowMicros() - started;
  }

  bool FlashStartsWith(const std::vector<std::uint8_t>& image) const {
    return std::equal(image.begin(), image.end(), Target->Flash().begin());
  }

  std::unique_ptr<TSimFt232r> Adapter;
  std::unique_ptr<TLink> Link;
};

class EveryWriteTime : public LinkOnPart, public ::testing::WithParamInterface<TWriteTimeCase> {};

TEST_P(EveryWriteTime, WritesEveryValueWithinOneAndAHalfTimesTheWriteTime) {
  const TWriteTimeCase& c = GetParam();
  AttachPart(c.Part, c.WriteMicros);
  MakeLink(c.Link);
  EnableAndErase();
  const std::vector<std::uint8_t> image = EveryValue();
  const std::uint64_t transfersBefore = Adapter->Transfers();

  const std::int64_t took = WriteImage(image);

  EXPECT_TRUE(FlashStartsWith(image));
  EXPECT_EQ(Target->RefusedEdges(), 0);
  // The link's own cost per byte: the write and one read going out; per USB
  // transfer, its round trip.
  const auto bytes = static_cast<std::int64_t>(image.size());
  const auto transfers = static_cast<std::int64_t>(Adapter->Transfers() - transfersBefore);
  const std::int64_t budget = bytes * (c.WriteMicros * 3 / 2 + 2 * InstructionMicros) + transfers * TransferCostMicros +
                              UnpollableBytes(image) * LongestWriteMicros;
  EXPECT_LE(took, budget) << took / bytes << " us a byte";
}

std::vector<TWriteTimeCase> WriteTimeCases() {
  // The data sheets' 4 ms at 5 V up to their 9 ms at the lowest voltage,
  // a faster part, one just slower than 4 ms, and one beyond the data sheets.
  const std::int64_t times[] = {2'000, 4'000, 4'100, 4'500, 6'000, LongestWriteMicros, 10'000};
  std::vector<TWriteTimeCase> cases;
  for (const TLinkUnderTest link : {TLinkUnderTest::Fast, TLinkUnderTest::BitBang})
    for (const TAvrPart part : {TAvrPart::AT90S4414, TAvrPart::AT90S4434, TAvrPart::AT90S8515, TAvrPart::AT90S8535})
      for (const std::int64_t micros : times) cases.push_back({link, part, micros});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(LinksPartsAndWriteTimes, EveryWriteTime, ::testing::ValuesIn(WriteTimeCases()),
                         [](const auto& info) {
                           std::ostringstream name;
                           PrintTo(info.param, &name);
                           return name.str();
                         });

class EachLink : public LinkOnPart, public ::testing::WithParamInterface<TLinkUnderTest> {};

// A part slow for a while and fast again (a supply that comes up): the
// polling follows it back down instead of keeping the longest time seen.
TEST_P(EachLink, PollingComesBackDownWhenThePartIsFastAgain) {
  AttachPart(TAvrPart::AT90S8515, LongestWriteMicros);
  MakeLink(GetParam());
  EnableAndErase();
  std::vector<std::uint8_t> image(ImageBytes);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i % 0x70);
  constexpr std::size_t FastFrom = 96;
  constexpr std::size_t MeasuredFrom = 160;
  constexpr std::int64_t FastMicros = 2'000;
  std::int64_t measuredAt = 0;
  std::uint64_t transfersAt = 0;
  WriteImage(image, [&](std::size_t index) {
    if (index == FastFrom) Target->SetWriteTime(FastMicros);
    if (index == MeasuredFrom) {
      measuredAt = Clock.NowMicros();
      transfersAt = Adapter->Transfers();
    }
  });
  EXPECT_TRUE(FlashStartsWith(image));
  const auto bytes = static_cast<std::int64_t>(image.size() - MeasuredFrom);
  const auto transfers = static_cast<std::int64_t>(Adapter->Transfers() - transfersAt);
  // The bit-bang link announces a transfer's bytes before it goes out, so
  // its measured stretch holds one transfer more.
  const std::int64_t budget =
      (bytes + 16) * (FastMicros * 3 / 2 + 2 * InstructionMicros) + transfers * TransferCostMicros;
  EXPECT_LE(Clock.NowMicros() - measuredAt, budget);
}

// A part that takes no write while busy: a byte written after a polling
// value byte on a part slower than the data sheets allow is refused, and
// written again.
TEST_P(EachLink, AByteRefusedWhileThePartWasBusyIsWrittenAgain) {
  AttachPart(TAvrPart::AT90S8515, 12'000);
  MakeLink(GetParam());
  EnableAndErase();
  std::vector<std::uint8_t> image(64, 0x55);
  for (std::size_t i = 3; i < image.size(); i += 8) image[i] = 0x7F;
  WriteImage(image);
  EXPECT_TRUE(FlashStartsWith(image));
}

// A part that takes a write while busy (not as the data sheets have it)
// still ends with every byte as written: each is verified on its own.
TEST_P(EachLink, APartThatTakesWritesWhileBusyStillEndsRight) {
  AttachPart(TAvrPart::AT90S8535, 6'000);
  Target->SetRefusedWhileBusy([](std::uint8_t value) { return value < 0x80; });
  MakeLink(GetParam());
  EnableAndErase();
  const std::vector<std::uint8_t> image = EveryValue();
  WriteImage(image);
  EXPECT_TRUE(FlashStartsWith(image));
}

INSTANTIATE_TEST_SUITE_P(Links, EachLink, ::testing::Values(TLinkUnderTest::Fast, TLinkUnderTest::BitBang),
                         [](const auto& info) {
                           return std::string(info.param == TLinkUnderTest::Fast ? "Fast" : "BitBang");
                         });

}  // namespace
