#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The write-progress bar: a horizontal bar with the percentage as text, from
// 0 to MaxValue. The update does not let messages run between its steps, so
// the bar paints itself at once, but only when the whole percentage it shows
// changes: a write of any length paints it at most 101 times.
class TGauge : public QWidget {
  Q_OBJECT

public:
  explicit TGauge(QWidget* parent = nullptr);

  // A negative maximum counts as 0; the progress is kept within 0..max.
  void SetMaxValue(int max);
  int MaxValue() const;
  void SetProgress(int progress);
  int Progress() const;

  // 100 * progress / max, truncated; 0 when max is 0.
  int PercentDone() const;
  QString Text() const;

  QColor BackColor() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void RepaintIfPercentChanged(int percentBefore);

  int max_ = 100;
  int progress_ = 0;
  // A neutral slate blue: red would read as an error while all goes well.
  QColor fore_{70, 110, 150};
  QColor back_ = Qt::white;
};
