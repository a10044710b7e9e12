#include "app/qt_path.h"

#include <QDir>

std::filesystem::path PathFromQt(const QString& path) {
  // Qt's "/" as Windows' "\\", so that a path shown in the window reads as
  // Explorer writes it.
  return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
}
