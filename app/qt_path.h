#pragma once
// The one conversion from a path as Qt gives it to std::filesystem: the
// system's own form, wide on Windows and Qt's file-name encoding elsewhere.
// Through toStdString a name outside ASCII would reach Windows' narrow calls
// as UTF-8 and be read in the ANSI code page ("JÃ¼rgen" for "Jürgen").

#include <QDir>
#include <QFile>
#include <QString>

#include <filesystem>

inline std::filesystem::path PathFromQt(const QString& path) {
#if defined(_WIN32)
  // Qt's "/" as Windows' "\\", so that a path shown in the window reads as
  // Explorer writes it.
  return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}
