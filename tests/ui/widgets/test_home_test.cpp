// The file dialog's history, and whatever else Qt keeps for a user, goes to
// the test program's own home (main.cpp), never to the real one.

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
// Qt takes its home from HOME, which the test
// home (a temporary folder, tests/support/temp_folder.h) has replaced.
TEST(TestHome, QtKeepsItsSettingsInTheTestProgramsOwnHome) {
  EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
#ifdef _WIN32
  // Qt on Windows takes the home from the user's profile, not from the
  // environment, and the file dialog keeps its history in the registry
  // (HKCU\Software\QtProject) whatever the default format: nothing a test
  // program can point elsewhere. Under wine both are the test prefix's own.
  GTEST_SKIP() << "Qt's home and the dialog's registry key are the profile's on Windows";
#endif
  const QString home = QDir::homePath();
  EXPECT_TRUE(home.contains(QStringLiteral("/karven-tests-"))) << home.toStdString();
  const QString dialogSettings = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
  EXPECT_TRUE(dialogSettings.startsWith(home + u'/')) << dialogSettings.toStdString();
}
}  // namespace
