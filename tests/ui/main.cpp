#include "tests/ui/window_tests.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int failed = 0;
  for (auto run : {RunStartupTests, RunPagePortTests, RunIoTestPageTests, RunUpdateTests, RunDemoTests,
                   RunRealDialogTests, RunTechnicianTests, RunOptionsDialogTests})
    failed += run(argc, argv) != 0 ? 1 : 0;
  return failed == 0 ? 0 : 1;
}
