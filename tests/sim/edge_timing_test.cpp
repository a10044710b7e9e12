// The simulated controller refuses clock edges that come too soon: an SCK
// high or low time, or a MOSI set-up before the rising edge, shorter than its
// minimum. Each case sends Programming Enable with one bit timing throughout.

#include "target_fixture.h"

namespace {

// One bit as the test clocks it, in microseconds from its falling edge: MOSI
// changes at DataAt (before the edge when negative), SCK rises at LowTime
// and falls again HighTime later.
struct TBitTiming {
  std::int64_t DataAt;
  std::int64_t LowTime;
  std::int64_t HighTime;
};

struct TEdgeCase {
  const char* Name;
  std::int64_t Minimum;  // 0: the part's default
  TBitTiming Bit;
  bool Taken;
};

void PrintTo(const TEdgeCase& c, std::ostream* os) { *os << c.Name; }

class EdgeTiming : public ::testing::TestWithParam<TEdgeCase>, public TTargetFixture {
protected:
  // CTS is sampled just before the rising edge: MISO moved at the falling one.
  std::uint8_t Exchange(std::uint8_t out, const TBitTiming& t) {
    std::uint8_t in = 0;
    for (int bit = 7; bit >= 0; --bit) {
      const bool one = (out >> bit) & 1;
      if (t.DataAt < 0) {
        Backend.SetDTR(!one);
        Clock.Advance(-t.DataAt);
        Backend.SetRTS(true);
        Clock.Advance(t.LowTime);
      } else {
        Backend.SetRTS(true);
        Clock.Advance(t.DataAt);
        Backend.SetDTR(!one);
        Clock.Advance(t.LowTime - t.DataAt);
      }
      in = static_cast<std::uint8_t>((in << 1) | (Cts() ? 0 : 1));
      Backend.SetRTS(false);
      Clock.Advance(t.HighTime);
    }
    return in;
  }
};

TEST_P(EdgeTiming, AnEdgeThatComesTooSoonIsNotTaken) {
  const TEdgeCase& c = GetParam();
  if (c.Minimum > 0) Target->SetMinimumEdgeTime(c.Minimum);
  Master.EnterProgramming();
  Clock.Advance(SettleMicros);

  TInstruction answer{};
  const TInstruction enable{0xAC, 0x53, 0x00, 0x00};
  for (std::size_t i = 0; i < 4; ++i) answer[i] = Exchange(enable[i], c.Bit);

  if (c.Taken) {
    EXPECT_EQ(answer[2], 0x53);
    EXPECT_EQ(Target->RefusedEdges(), 0);
  } else {
    EXPECT_NE(answer[2], 0x53);
    EXPECT_GT(Target->RefusedEdges(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Timings, EdgeTiming,
    ::testing::Values(TEdgeCase{"DataWithTheFallingEdgeAllAtTheDefaultMinimum", 0, {0, 1, 1}, true},
                      TEdgeCase{"DataBeforeTheFallingEdge", 0, {-1, 1, 1}, true},
                      TEdgeCase{"NoSetUpBeforeTheRisingEdge", 0, {1, 1, 1}, false},
                      TEdgeCase{"NoLowTime", 0, {-1, 0, 1}, false}, TEdgeCase{"NoHighTime", 0, {0, 1, 0}, false},
                      TEdgeCase{"NothingWaitedAtAll", 0, {0, 0, 0}, false},
                      TEdgeCase{"AllAtAFiveMicrosecondMinimum", 5, {0, 5, 5}, true},
                      TEdgeCase{"SetUpShortOfAFiveMicrosecondMinimum", 5, {1, 5, 5}, false},
                      TEdgeCase{"LowTimeShortOfAFiveMicrosecondMinimum", 5, {-5, 4, 5}, false},
                      TEdgeCase{"HighTimeShortOfAFiveMicrosecondMinimum", 5, {0, 5, 4}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
