// The file dialog's history, and whatever else Qt keeps for a user, goes to
// the test program's own home (main.cpp), never to the real one.

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
// Qt takes its home from HOME (USERPROFILE on Windows), which the test
// home (a temporary folder, tests/support/temp_folder.h) has replaced.
TEST(TestHome, QtKeepsItsSettingsInTheTestProgramsOwnHome) {
  const QString home = QDir::homePath();
  EXPECT_TRUE(home.contains(QStringLiteral("/karven-tests-"))) << home.toStdString();
  const QString dialogSettings = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
  EXPECT_TRUE(dialogSettings.startsWith(home + u'/')) << dialogSettings.toStdString();
  EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
}
}  // namespace
