#include "tests/support/qt_test_home.h"
#include "tests/ui/window_tests.h"

#include <QApplication>

int main(int argc, char** argv) {
  // Before Qt looks at any folder.
  const TTestHome home;
  KeepQtInTestHome(home);
  QApplication app(argc, argv);
  int failed = 0;
  for (auto run : {RunStartupTests, RunPagePortTests, RunIoTestPageTests, RunUpdateTests, RunDemoTests,
                   RunRealDialogTests, RunTechnicianTests, RunOptionsDialogTests})
    failed += run(argc, argv) != 0 ? 1 : 0;
  return failed == 0 ? 0 : 1;
}
