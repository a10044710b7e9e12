#include "tests/ui/widgets/paint_counter.h"
#include "ui/led.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct LedCase {
  bool active;
  QColor color;
};

void PrintTo(const LedCase& c, std::ostream* out) { *out << (c.active ? "lit" : "dark"); }

class LedState : public ::testing::TestWithParam<LedCase> {
protected:
  void SetUp() override {
    led_.resize(16, 16);
    led_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&led_));
  }

  PaintCounter<TLed> led_;
};

TEST_P(LedState, LampIsFilledWithItsColour) {
  led_.SetActive(GetParam().active);
  EXPECT_EQ(led_.Active(), GetParam().active);
  EXPECT_EQ(led_.Color(), GetParam().color);
  const QImage image = led_.grab().toImage();
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < 15; ++x) ASSERT_EQ(image.pixelColor(x, y), GetParam().color) << x << "," << y;
  // The bevel: light above and to the left, shadow below and to the right.
  EXPECT_NE(image.pixelColor(0, 0), GetParam().color);
  EXPECT_NE(image.pixelColor(15, 15), GetParam().color);
  EXPECT_GT(image.pixelColor(0, 0).lightness(), image.pixelColor(15, 15).lightness());
}

INSTANTIATE_TEST_SUITE_P(States, LedState,
                         ::testing::Values(LedCase{true, QColor(255, 0, 0)}, LedCase{false, QColor(128, 0, 0)}));

TEST(Led, StartsDark) {
  TLed led;
  EXPECT_FALSE(led.Active());
  EXPECT_EQ(led.Color(), QColor(128, 0, 0));
  EXPECT_EQ(led.sizeHint(), QSize(16, 16));
}

// The closing notice holds the thread right after the lamp goes dark.
TEST_F(LedState, ChangePaintsAtOnceAndOnlyOnChange) {
  QCoreApplication::processEvents();
  led_.paints = 0;
  led_.SetActive(true);
  EXPECT_EQ(led_.paints, 1);
  led_.SetActive(true);
  EXPECT_EQ(led_.paints, 1);
  led_.SetActive(false);
  EXPECT_EQ(led_.paints, 2);
}

}  // namespace
