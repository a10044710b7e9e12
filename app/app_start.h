#pragma once
// What the tool, the demo and the screenshot program share at start-up.

#include <QString>

#include <filesystem>

class QWidget;

// The application's name until the window shows the full title; it also
// names the user's configuration folder.
inline const QString StartTitle = QStringLiteral("KARVEN TOOL");

void SetStartTitle();
// The settings file for this program file: beside it when that is possible,
// else in the user's configuration folder.
std::filesystem::path SettingsPathForThisProgram();
void CentreOnDesktop(QWidget& window);
