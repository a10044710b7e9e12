// karven-demo: the tool's window over simulated ports, for trying it without
// a controller. demo.obj is written to a folder of its own in the temporary
// folder at every start, and a first run starts with it in the file box.
//
// karven-demo --flash-report FILE: on closing, also says in FILE whether the
// 90S8515 on COM1 holds the demo program, so that a run without a person
// watching can tell whether an update went through.

#include "app/app_start.h"
#include "app/demo_check.h"
#include "app/demo_object_file.h"
#include "app/demo_ports.h"
#include "app/program_look.h"
#include "app/qt_path.h"
#include "engine/files/utf8_path.h"
#include "timing/real_timing.h"
#include "ui/dialog_presenter.h"
#include "ui/settings_file.h"
#include "ui/uMain.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <exception>
#include <filesystem>

namespace {

void OfferDemoFileOnFirstRun(const std::filesystem::path& settingsPath, const std::filesystem::path& objectFile) {
  if (std::filesystem::exists(settingsPath)) return;
  TSettings settings;
  settings.CpuProgFile = Utf8FromPath(objectFile);  // the file box holds UTF-8
  TSettingsFile(settingsPath).Write(settings);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  SetStartTitle();

  TRealTiming timing;
  TDemoPorts ports = MakeDemoPorts(timing);
  const auto settingsPath = SettingsPathForThisProgram();
  try {
    const auto objectFile = WriteDemoObjectFile(PathFromQt(QDir::temp().filePath(QStringLiteral("karven-demo"))));
    OfferDemoFileOnFirstRun(settingsPath, objectFile);
  } catch (const std::exception& error) {
    QMessageBox::warning(nullptr, StartTitle, QString::fromStdString(error.what()));
  }

  TQtDialogPresenter presenter;
  TMain window(*ports.Backend, timing, settingsPath, presenter);
  window.SetFtdiAdapter(ports.Com1Adapter.get());
  // Its boards live in this process alone; karven-cli --sim has boards of
  // its own.
  window.SetPortSet(TPortSet::DemoWindow);
  LookLikeTheDemo(window);
  CentreOnDesktop(window);
  window.show();
  const int status = app.exec();
  const QStringList arguments = QCoreApplication::arguments();
  const auto report = arguments.indexOf(QStringLiteral("--flash-report"));
  if (report > 0 && report + 1 < arguments.size())
    WriteFlashReport(*ports.Com1Target, PathFromQt(arguments[report + 1]));
  return status;
}
