#include "tests/ui/widgets/paint_counter.h"
#include "ui/gauge.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

namespace {

struct PercentCase {
  int max;
  int progress;
  int percent;
  int storedProgress;
};

void PrintTo(const PercentCase& c, std::ostream* out) { *out << c.progress << " of " << c.max; }

class GaugePercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercent, IsTheTruncatedShareOfTheMaximum) {
  TGauge gauge;
  gauge.SetMaxValue(GetParam().max);
  gauge.SetProgress(GetParam().progress);
  EXPECT_EQ(gauge.PercentDone(), GetParam().percent);
  EXPECT_EQ(gauge.Progress(), GetParam().storedProgress);
  EXPECT_EQ(gauge.Text(), QString::number(GetParam().percent) + "%");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GaugePercent,
    ::testing::Values(PercentCase{0, 0, 0, 0},  // one word to write: 0 % throughout
                      PercentCase{0, 5, 0, 0},  // nothing beyond a maximum of 0
                      PercentCase{1, 0, 0, 0}, PercentCase{1, 1, 100, 1}, PercentCase{3, 1, 33, 1},
                      PercentCase{3, 2, 66, 2}, PercentCase{3, 3, 100, 3}, PercentCase{4095, 40, 0, 40},
                      PercentCase{4095, 41, 1, 41}, PercentCase{4095, 4094, 99, 4094},
                      PercentCase{4095, 4095, 100, 4095}, PercentCase{32767, 32767, 100, 32767},
                      PercentCase{INT_MAX, INT_MAX - 1, 99, INT_MAX - 1},  // no overflow on the way
                      PercentCase{100, -5, 0, 0}, PercentCase{100, 150, 100, 100}, PercentCase{-10, 3, 0, 0}));

TEST(Gauge, StartsEmptyWithRoomForAHundred) {
  TGauge gauge;
  EXPECT_EQ(gauge.Progress(), 0);
  EXPECT_EQ(gauge.MaxValue(), 100);
  EXPECT_EQ(gauge.Text(), "0%");
}

TEST(Gauge, LoweringTheMaximumPullsTheProgressDown) {
  TGauge gauge;
  gauge.SetMaxValue(1000);
  gauge.SetProgress(800);
  gauge.SetMaxValue(400);
  EXPECT_EQ(gauge.Progress(), 400);
  EXPECT_EQ(gauge.PercentDone(), 100);
}

class GaugeOnScreen : public ::testing::Test {
protected:
  void SetUp() override {
    gauge_.resize(200, 18);
    gauge_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge_));
    QCoreApplication::processEvents();
    gauge_.paints = 0;
  }

  PaintCounter<TGauge> gauge_;
};

// The update lets no messages run while it writes, so every visible change
// must be painted on the spot, and nothing more than that.
TEST_F(GaugeOnScreen, PaintsAtOnceOnlyWhenThePercentageChanges) {
  gauge_.SetMaxValue(1000);
  EXPECT_EQ(gauge_.paints, 0) << "0 % before and after";
  for (int word = 0; word < 10; ++word) gauge_.SetProgress(word);
  EXPECT_EQ(gauge_.paints, 0) << "still 0 %";
  gauge_.SetProgress(10);
  EXPECT_EQ(gauge_.paints, 1) << "1 %, painted without running messages";
  gauge_.SetProgress(10);
  EXPECT_EQ(gauge_.paints, 1);
}

TEST_F(GaugeOnScreen, AWholeWritePaintsOncePerPercent) {
  gauge_.SetMaxValue(4095);
  for (int word = 0; word <= 4095; ++word) gauge_.SetProgress(word);
  EXPECT_EQ(gauge_.paints, 100);
  EXPECT_EQ(gauge_.PercentDone(), 100);
}

TEST_F(GaugeOnScreen, ChangingTheMaximumPaintsWhenThePercentageMoves) {
  gauge_.SetMaxValue(1000);
  gauge_.SetProgress(505);
  gauge_.paints = 0;
  gauge_.SetMaxValue(1005);
  EXPECT_EQ(gauge_.paints, 0) << "still 50 %";
  gauge_.SetMaxValue(2020);
  EXPECT_EQ(gauge_.paints, 1) << "25 %";
  gauge_.SetMaxValue(0);
  EXPECT_EQ(gauge_.paints, 2) << "0 %";
}

struct BarCase {
  int percent;
  bool filledNearLeft;
  bool filledNearRight;
};

void PrintTo(const BarCase& c, std::ostream* out) { *out << c.percent << " %"; }

class GaugeBar : public GaugeOnScreen, public ::testing::WithParamInterface<BarCase> {};

// A neutral bar: red would read as an error while the update goes well.
bool NeutralBar(const QColor& pixel) { return pixel.blue() > pixel.red(); }

// Samples the top row of the bar, away from the centred text. The bar was
// red before; it is a neutral blue now.
TEST_P(GaugeBar, FillsItsShareInANeutralColour) {
  gauge_.SetMaxValue(100);
  gauge_.SetProgress(GetParam().percent);
  const QImage image = gauge_.grab().toImage();
  EXPECT_EQ(NeutralBar(image.pixelColor(20, 3)), GetParam().filledNearLeft);
  EXPECT_EQ(image.pixelColor(20, 3) == gauge_.BackColor(), !GetParam().filledNearLeft);
  EXPECT_EQ(NeutralBar(image.pixelColor(190, 3)), GetParam().filledNearRight);
  EXPECT_EQ(image.pixelColor(190, 3) == gauge_.BackColor(), !GetParam().filledNearRight);
}

INSTANTIATE_TEST_SUITE_P(Shares, GaugeBar,
                         ::testing::Values(BarCase{0, false, false}, BarCase{5, false, false}, BarCase{50, true, false},
                                           BarCase{100, true, true}));

}  // namespace
