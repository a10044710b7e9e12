#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

// Reading a digit without knowing its pixels: a 0 is ink round a hole of
// background, a 1 is ink with no hole.
inline bool IsInk(const QImage& image, QPoint p) { return image.pixelColor(p) == QColor(Qt::black); }

inline int InkCount(const QImage& image, const QRect& cell) {
  int count = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) count += IsInk(image, {x, y}) ? 1 : 0;
  return count;
}

// True when some background pixel of the cell cannot reach the cell's edge
// without crossing ink.
inline bool HasEnclosedBackground(const QImage& image, const QRect& cell) {
  const auto index = [&](QPoint p) { return (p.y() - cell.top()) * cell.width() + (p.x() - cell.left()); };
  std::vector<bool> reached(static_cast<std::size_t>(cell.width() * cell.height()), false);
  std::vector<QPoint> pending;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (x == cell.left() || x == cell.right() || y == cell.top() || y == cell.bottom()) pending.emplace_back(x, y);
  while (!pending.empty()) {
    const QPoint p = pending.back();
    pending.pop_back();
    if (!cell.contains(p) || reached[index(p)] || IsInk(image, p)) continue;
    reached[index(p)] = true;
    for (QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) pending.push_back(p + step);
  }
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (!IsInk(image, {x, y}) && !reached[index({x, y})]) return true;
  return false;
}
