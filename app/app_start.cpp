#include "app/app_start.h"

#include "app/qt_path.h"
#include "app/system_package.h"

#include "ui/settings_file.h"

#include <QApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

void SetStartTitle() { QApplication::setApplicationName(StartTitle); }

std::filesystem::path SettingsPathForThisProgram() {
  const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  const std::filesystem::path program = PathFromQt(QCoreApplication::applicationFilePath());
  const std::filesystem::path userFolder = PathFromQt(configDir);
  if (InstalledBySystemPackage(program)) return userFolder / program.filename().replace_extension(".ini");
  return TSettingsFile::Locate(program, userFolder);
}

void CentreOnDesktop(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    const QRect desk = screen->availableGeometry();
    window.move(desk.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}
