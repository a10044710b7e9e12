#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>

// The one glyph of the three output buttons: four 14 x 14 images side by
// side, white background, the bottom-left pixel's colour meaning "transparent".
enum class TGlyphImage { Up = 0, Disabled = 1, Pressed = 2, Down = 3 };

constexpr int kGlyphImageSize = 14;
constexpr int kGlyphImageCount = 4;

// 56 x 14 at 24 bits per pixel: up (0), disabled (empty), pressed (1), down (1).
QImage OutputGlyphImage();
QPixmap OutputGlyph();

// Where one image lies inside the glyph.
QRect GlyphImageRect(TGlyphImage image);
