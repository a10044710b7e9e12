#pragma once

#include <QColor>
#include <QWidget>

// The connection lamp: a square inside a raised bevel, filled with one
// colour, red while lit and maroon while dark.
class TLed : public QWidget {
  Q_OBJECT

public:
  explicit TLed(QWidget* parent = nullptr);

  void SetActive(bool on);
  bool Active() const;
  QColor Color() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool active_ = false;
};
