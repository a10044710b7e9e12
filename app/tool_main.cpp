// karven-tool: the window over the machine's real serial ports.

#include "app/app_start.h"
#include "app/program_look.h"
#include "comport/platform_backend.h"
#include "ftdi/platform_adapter.h"
#include "timing/real_timing.h"
#include "ui/dialog_presenter.h"
#include "ui/uMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  SetStartTitle();

  const auto backend = CreatePlatformBackend();
  TRealTiming timing;
  TQtDialogPresenter presenter;
  TMain window(*backend, timing, SettingsPathForThisProgram(), presenter);
  const auto adapter = CreatePlatformAdapter();
  window.SetFtdiAdapter(adapter.get());
  LookLikeTheTool(window);
  CentreOnDesktop(window);
  window.show();
  return app.exec();
}
