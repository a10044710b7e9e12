#include "app/app_start.h"

#include "ui/settings_file.h"

#include <QApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

void SetStartTitle() {
  QApplication::setApplicationName(StartTitle);
}

std::filesystem::path SettingsPathForThisProgram() {
  const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // Through UTF-16, so that a folder name outside ASCII survives on Windows too.
  return TSettingsFile::Locate(QCoreApplication::applicationFilePath().toStdU16String(), configDir.toStdU16String());
}

void CentreOnDesktop(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    const QRect desk = screen->availableGeometry();
    window.move(desk.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}
