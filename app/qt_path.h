#pragma once
// The one conversion from a path as Qt gives it to std::filesystem: the
// system's own form, wide on Windows and Qt's file-name encoding elsewhere
// (qt_path_win32.cpp, qt_path_posix.cpp). Through toStdString a name outside
// ASCII would reach Windows' narrow calls as UTF-8 and be read in the ANSI
// code page ("JÃ¼rgen" for "Jürgen").

#include <QString>

#include <filesystem>

std::filesystem::path PathFromQt(const QString& path);
