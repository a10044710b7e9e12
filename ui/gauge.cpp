#include "ui/gauge.h"

#include <QPainter>

#include <algorithm>

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

void TGauge::SetMaxValue(int max) {
  const int before = PercentDone();
  max_ = std::max(max, 0);
  progress_ = std::clamp(progress_, 0, max_);
  RepaintIfPercentChanged(before);
}

int TGauge::MaxValue() const { return max_; }

void TGauge::SetProgress(int progress) {
  const int before = PercentDone();
  progress_ = std::clamp(progress, 0, max_);
  RepaintIfPercentChanged(before);
}

int TGauge::Progress() const { return progress_; }

int TGauge::PercentDone() const {
  if (max_ == 0) return 0;
  return static_cast<int>(100LL * progress_ / max_);
}

QString TGauge::Text() const { return QString::number(PercentDone()) + QLatin1Char('%'); }

QColor TGauge::BackColor() const { return back_; }

QSize TGauge::sizeHint() const { return {289, 18}; }

void TGauge::RepaintIfPercentChanged(int percentBefore) {
  if (PercentDone() != percentBefore) repaint();
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().dark());
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  const QRect bar(inside.topLeft(), QSize(inside.width() * PercentDone() / 100, inside.height()));
  const QRect rest(bar.topRight() + QPoint(1, 0), inside.bottomRight());
  painter.fillRect(inside, back_);
  painter.fillRect(bar, fore_);
  // The text takes the background colour where it crosses the bar, so it
  // stays readable whatever the bar's colour.
  painter.setClipRect(bar);
  painter.setPen(back_);
  painter.drawText(inside, Qt::AlignCenter, Text());
  painter.setClipRect(rest);
  painter.setPen(Qt::black);
  painter.drawText(inside, Qt::AlignCenter, Text());
}
