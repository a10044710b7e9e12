#include "ui/led.h"

#include <QPainter>

TLed::TLed(QWidget* parent) : QWidget(parent) {}

void TLed::SetActive(bool on) {
  if (on == active_) return;
  active_ = on;
  // The closing notice holds the thread right after switching the lamp
  // off, so it is painted now rather than when messages next run.
  repaint();
}

bool TLed::Active() const { return active_; }

QColor TLed::Color() const { return active_ ? QColor(255, 0, 0) : QColor(128, 0, 0); }

QSize TLed::sizeHint() const { return {16, 16}; }

void TLed::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect outer = rect();
  // Raised bevel: light along the top and left, shadow along the bottom and right.
  painter.fillRect(outer, palette().dark());
  painter.fillRect(outer.adjusted(0, 0, -1, -1), palette().light());
  painter.fillRect(outer.adjusted(1, 1, -1, -1), Color());
}
