#include "ui/speed_button.h"

#include <QBitmap>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

TSpeedButton::TSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setAutoExclusive(false);
  // Tab reaches it and Space flips it; a click leaves the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  SetGlyph(OutputGlyph());
}

void TSpeedButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  if (!glyph_.isNull()) {
    const QColor transparent = glyph_.toImage().pixelColor(0, glyph_.height() - 1);
    glyph_.setMask(glyph_.createMaskFromColor(transparent, Qt::MaskInColor));
  }
  update();
}

TGlyphImage TSpeedButton::ShownImage() const {
  if (!isEnabled()) return TGlyphImage::Disabled;
  if (isDown()) return TGlyphImage::Pressed;
  if (isChecked()) return TGlyphImage::Down;
  return TGlyphImage::Up;
}

bool TSpeedButton::Sunken() const { return isEnabled() && (isDown() || isChecked()); }

QPoint TSpeedButton::GlyphOrigin() const {
  const int shift = Sunken() ? 1 : 0;
  return {(width() - kGlyphImageSize) / 2 + shift, (height() - kGlyphImageSize) / 2 + shift};
}

QSize TSpeedButton::sizeHint() const { return {23, 22}; }

void TSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= Sunken() ? QStyle::State_Sunken : QStyle::State_Raised;
  if (isChecked()) option.state |= QStyle::State_On;
  style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
  painter.drawPixmap(GlyphOrigin(), glyph_, GlyphImageRect(ShownImage()));
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}
