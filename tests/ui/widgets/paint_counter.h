#pragma once

#include <QPaintEvent>

// Wraps a widget class to count the paint events it receives.
template <typename Widget>
class PaintCounter : public Widget {
public:
  int paints = 0;

protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    Widget::paintEvent(event);
  }
};
