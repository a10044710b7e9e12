#pragma once
// Qt's own files in a test program's home (test_home.h), on every system:
// the file dialog's history goes to QtProject's settings, which on Windows
// are in the registry unless Qt is told to use files; the standard
// locations are Qt's test folders.

#include "tests/support/test_home.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

inline void KeepQtInTestHome(const TTestHome& home) {
  QStandardPaths::setTestModeEnabled(true);
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     QDir::fromNativeSeparators(QString::fromStdWString((home.Path() / "settings").wstring())));
}
