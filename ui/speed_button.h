#pragma once

#include "ui/output_glyph.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QPoint>

// A flat toggle of the I/O page: a click (or Space) flips it between up and
// down, and it shows one image of its glyph for its state. Tab reaches it;
// a click leaves the keyboard focus where it was.
class TSpeedButton : public QAbstractButton {
  Q_OBJECT

public:
  explicit TSpeedButton(QWidget* parent = nullptr);

  // The glyph holds the four images side by side; the colour of its
  // bottom-left pixel is drawn as transparent.
  void SetGlyph(const QPixmap& glyph);

  // The image the button shows now: disabled, pressed while the mouse
  // holds it, down while checked, up otherwise.
  TGlyphImage ShownImage() const;

  // Top-left corner of the image inside the button; it moves by one pixel
  // while the button is sunk, as a pressed key would.
  QPoint GlyphOrigin() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool Sunken() const;

  QPixmap glyph_;
};
