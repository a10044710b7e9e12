#include "ui/progress_line.h"

QString ProgressLineText(int done, int total, const QString& unit, std::int64_t elapsedMicros) {
  QString text = QStringLiteral("%1 / %2 %3").arg(done).arg(total).arg(unit);
  if (done <= 0 || done > total) return text;
  const std::int64_t leftMicros = elapsedMicros * (total - done) / done;
  const std::int64_t seconds = (leftMicros + 999'999) / 1'000'000;
  return text + QStringLiteral(", %1:%2 left").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
