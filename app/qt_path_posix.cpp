#include "app/qt_path.h"

#include <QFile>

std::filesystem::path PathFromQt(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}
