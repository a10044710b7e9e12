#include "tests/ui/widgets/glyph_shapes.h"
#include "ui/output_glyph.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputGlyph, FourImagesOf14By14At24Bits) {
  const QImage glyph = OutputGlyphImage();
  EXPECT_EQ(glyph.size(), QSize(56, 14));
  EXPECT_EQ(glyph.depth(), 24);
  EXPECT_EQ(OutputGlyph().size(), QSize(56, 14));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GlyphImageRect(static_cast<TGlyphImage>(i)), QRect(14 * i, 0, 14, 14));
}

TEST(OutputGlyph, WhiteBackgroundMarksTheTransparentColour) {
  const QImage glyph = OutputGlyphImage();
  EXPECT_EQ(glyph.pixelColor(0, 13), QColor(Qt::white));
  for (int y = 0; y < glyph.height(); ++y)
    for (int x = 0; x < glyph.width(); ++x) {
      const QColor c = glyph.pixelColor(x, y);
      ASSERT_TRUE(c == QColor(Qt::white) || c == QColor(Qt::black)) << x << "," << y;
    }
}

TEST(OutputGlyph, TheSameAsAPixmap) {
  EXPECT_EQ(OutputGlyph().toImage().convertToFormat(QImage::Format_RGB888), OutputGlyphImage());
}

struct DigitCase {
  TGlyphImage image;
  const char* shows;
};

void PrintTo(const DigitCase& c, std::ostream* out) { *out << static_cast<int>(c.image) << " shows " << c.shows; }

class OutputGlyphDigit : public ::testing::TestWithParam<DigitCase> {};

TEST_P(OutputGlyphDigit, ShowsItsDigit) {
  const QImage glyph = OutputGlyphImage();
  const QRect cell = GlyphImageRect(GetParam().image);
  const std::string shows = GetParam().shows;
  if (shows == "nothing") {
    EXPECT_EQ(InkCount(glyph, cell), 0);
    return;
  }
  EXPECT_GT(InkCount(glyph, cell), 6);
  EXPECT_EQ(HasEnclosedBackground(glyph, cell), shows == "0") << "a 0 has a hole, a 1 has none";
  // Kept off the cell's edges, so neighbouring images never touch.
  for (int i = 0; i < 14; ++i) {
    EXPECT_FALSE(IsInk(glyph, cell.topLeft() + QPoint(i, 0)));
    EXPECT_FALSE(IsInk(glyph, cell.topLeft() + QPoint(i, 13)));
    EXPECT_FALSE(IsInk(glyph, cell.topLeft() + QPoint(0, i)));
    EXPECT_FALSE(IsInk(glyph, cell.topLeft() + QPoint(13, i)));
  }
}

INSTANTIATE_TEST_SUITE_P(Images, OutputGlyphDigit,
                         ::testing::Values(DigitCase{TGlyphImage::Up, "0"}, DigitCase{TGlyphImage::Disabled, "nothing"},
                                           DigitCase{TGlyphImage::Pressed, "1"}, DigitCase{TGlyphImage::Down, "1"}));

TEST(OutputGlyph, PressedAndDownShowTheSameOne) {
  const QImage glyph = OutputGlyphImage();
  EXPECT_EQ(glyph.copy(GlyphImageRect(TGlyphImage::Pressed)), glyph.copy(GlyphImageRect(TGlyphImage::Down)));
}

}  // namespace
