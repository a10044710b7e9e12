#include "app/app_start.h"

#include "app/qt_path.h"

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
  const std::filesystem::path program = PathFromQt(QCoreApplication::applicationFilePath());
  const std::filesystem::path userFolder = PathFromQt(configDir);
#if !defined(_WIN32)
  // Installed by the Debian package, the program lies in /usr/bin, which
  // belongs to the system even where root could write into it.
  if (program.string().starts_with("/usr/")) return userFolder / program.filename().replace_extension(".ini");
#endif
  return TSettingsFile::Locate(program, userFolder);
}

void CentreOnDesktop(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    const QRect desk = screen->availableGeometry();
    window.move(desk.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}
