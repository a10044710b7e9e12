// karven-demo: the tool's window over simulated ports, for trying it without
// a controller. demo.obj is written to a folder of its own in the temporary
// folder at every start, and a first run starts with it in the file box.

#include "app/app_start.h"
#include "app/demo_object_file.h"
#include "app/demo_ports.h"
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
  settings.CpuProgFile = objectFile.string();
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
    const auto objectFile = WriteDemoObjectFile(QDir::temp().filePath(QStringLiteral("karven-demo")).toStdString());
    OfferDemoFileOnFirstRun(settingsPath, objectFile);
  } catch (const std::exception& error) {
    QMessageBox::warning(nullptr, StartTitle, QString::fromStdString(error.what()));
  }

  TQtDialogPresenter presenter;
  TMain window(*ports.Backend, timing, settingsPath, presenter);
  CentreOnDesktop(window);
  window.show();
  return app.exec();
}
