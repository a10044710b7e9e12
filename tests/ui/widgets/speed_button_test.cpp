#include "ui/speed_button.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SpeedButton : public ::testing::Test {
protected:
  void SetUp() override {
    button_.resize(23, 22);
    button_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button_));
  }

  // Compares what the button painted with the glyph image it should show:
  // ink where the image has ink, the button's own face where it has none.
  void ExpectPaintedImage(TGlyphImage expected) {
    const QImage painted = button_.grab().toImage();
    const QImage glyph = OutputGlyphImage().copy(GlyphImageRect(expected));
    TSpeedButton blank;
    QPixmap white(56, 14);
    white.fill(Qt::white);
    blank.SetGlyph(white);
    blank.setEnabled(button_.isEnabled());
    blank.setChecked(button_.isChecked());
    blank.setDown(button_.isDown());
    blank.resize(button_.size());
    const QImage face = blank.grab().toImage();
    const QPoint origin = button_.GlyphOrigin();
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 14; ++x) {
        const QPoint at = origin + QPoint(x, y);
        if (glyph.pixelColor(x, y) == QColor(Qt::black))
          ASSERT_EQ(painted.pixelColor(at), QColor(Qt::black)) << x << "," << y;
        else ASSERT_EQ(painted.pixelColor(at), face.pixelColor(at)) << "white is transparent at " << x << "," << y;
      }
  }

  TSpeedButton button_;
};

// Tab reaches it, a click does not take the focus from where it was.
TEST_F(SpeedButton, IsAToggleOfTheUsualSizeThatTabReaches) {
  EXPECT_TRUE(button_.isCheckable());
  EXPECT_FALSE(button_.autoExclusive());
  EXPECT_EQ(button_.focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(button_.sizeHint(), QSize(23, 22));
  EXPECT_FALSE(button_.isChecked());
}

struct StateCase {
  const char* name;
  bool enabled;
  bool checked;
  bool down;
  TGlyphImage shown;
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class SpeedButtonState : public SpeedButton, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SpeedButtonState, ShowsTheImageOfItsState) {
  button_.setEnabled(GetParam().enabled);
  button_.setChecked(GetParam().checked);
  button_.setDown(GetParam().down);
  EXPECT_EQ(button_.ShownImage(), GetParam().shown);
  ExpectPaintedImage(GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(States, SpeedButtonState,
                         ::testing::Values(StateCase{"Up", true, false, false, TGlyphImage::Up},
                                           StateCase{"HeldDown", true, false, true, TGlyphImage::Pressed},
                                           StateCase{"Down", true, true, false, TGlyphImage::Down},
                                           StateCase{"DownAndHeld", true, true, true, TGlyphImage::Pressed},
                                           StateCase{"Disabled", false, false, false, TGlyphImage::Disabled},
                                           StateCase{"DisabledDown", false, true, false, TGlyphImage::Disabled}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeedButton, GlyphSinksByOnePixelWhenDown) {
  const QPoint up = button_.GlyphOrigin();
  EXPECT_EQ(up, QPoint(4, 4));
  button_.setChecked(true);
  EXPECT_EQ(button_.GlyphOrigin(), up + QPoint(1, 1));
}

TEST_F(SpeedButton, EachClickFlipsIt) {
  QSignalSpy clicks(&button_, &QAbstractButton::clicked);
  QTest::mouseClick(&button_, Qt::LeftButton);
  EXPECT_TRUE(button_.isChecked());
  EXPECT_EQ(button_.ShownImage(), TGlyphImage::Down);
  QTest::mouseClick(&button_, Qt::LeftButton);
  EXPECT_FALSE(button_.isChecked());
  EXPECT_EQ(button_.ShownImage(), TGlyphImage::Up);
  EXPECT_EQ(clicks.count(), 2);
}

TEST_F(SpeedButton, HoldingTheMouseShowsOneBeforeTheRelease) {
  QSignalSpy clicks(&button_, &QAbstractButton::clicked);
  QTest::mousePress(&button_, Qt::LeftButton);
  EXPECT_EQ(button_.ShownImage(), TGlyphImage::Pressed);
  ExpectPaintedImage(TGlyphImage::Pressed);
  EXPECT_FALSE(button_.isChecked());
  EXPECT_EQ(clicks.count(), 0);
  QTest::mouseRelease(&button_, Qt::LeftButton);
  EXPECT_TRUE(button_.isChecked());
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(SpeedButton, MovingOffBeforeTheReleaseChangesNothing) {
  QSignalSpy clicks(&button_, &QAbstractButton::clicked);
  QTest::mousePress(&button_, Qt::LeftButton);
  QTest::mouseMove(&button_, QPoint(60, 60));
  EXPECT_EQ(button_.ShownImage(), TGlyphImage::Up);
  QTest::mouseRelease(&button_, Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_FALSE(button_.isChecked());
  EXPECT_EQ(clicks.count(), 0);
}

TEST_F(SpeedButton, DisabledButtonIgnoresClicks) {
  button_.setEnabled(false);
  QTest::mouseClick(&button_, Qt::LeftButton);
  EXPECT_FALSE(button_.isChecked());
}

}  // namespace
