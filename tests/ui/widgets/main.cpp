#include "tests/support/qt_test_home.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Before Qt looks at any folder.
  const TTestHome home;
  KeepQtInTestHome(home);
  // No test may need a display: without a choice from outside, the widgets
  // are drawn off screen.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
