#include "ui/output_glyph.h"

#include <QColor>

#include <array>
#include <string_view>

namespace {

// Drawn by hand rather than with a font, so that the digits look the same on
// every machine, the headless ones included.
constexpr int kDigitWidth = 6;
constexpr int kDigitHeight = 9;
using DigitPattern = std::array<std::string_view, kDigitHeight>;

constexpr DigitPattern kZero = {
    "..##..", ".#..#.", "#....#", "#....#", "#....#", "#....#", "#....#", ".#..#.", "..##..",
};

constexpr DigitPattern kOne = {
    "...#..", "..##..", ".#.#..", "...#..", "...#..", "...#..", "...#..", "...#..", ".####.",
};

void DrawDigit(QImage& glyph, TGlyphImage image, const DigitPattern& digit) {
  const QPoint origin = GlyphImageRect(image).topLeft() +
                        QPoint((kGlyphImageSize - kDigitWidth) / 2, (kGlyphImageSize - kDigitHeight) / 2);
  for (int y = 0; y < kDigitHeight; ++y)
    for (int x = 0; x < kDigitWidth; ++x)
      if (digit[y][x] == '#') glyph.setPixelColor(origin + QPoint(x, y), Qt::black);
}

}  // namespace

QRect GlyphImageRect(TGlyphImage image) {
  return {static_cast<int>(image) * kGlyphImageSize, 0, kGlyphImageSize, kGlyphImageSize};
}

QImage OutputGlyphImage() {
  QImage glyph(kGlyphImageSize * kGlyphImageCount, kGlyphImageSize, QImage::Format_RGB888);
  glyph.fill(Qt::white);
  DrawDigit(glyph, TGlyphImage::Up, kZero);
  DrawDigit(glyph, TGlyphImage::Pressed, kOne);
  DrawDigit(glyph, TGlyphImage::Down, kOne);
  return glyph;
}

QPixmap OutputGlyph() { return QPixmap::fromImage(OutputGlyphImage()); }
