// The file dialog's history, and whatever else Qt keeps for a user, goes to
// the test program's own home (main.cpp), never to the real one.

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
TEST(TestHome, QtKeepsItsSettingsInTheTestProgramsOwnHome) {
  const QString dialogSettings = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
  EXPECT_TRUE(dialogSettings.startsWith(QDir::tempPath() + u'/')) << dialogSettings.toStdString();
  EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
}
}  // namespace
