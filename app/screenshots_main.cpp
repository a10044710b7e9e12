// karven-screenshots DIR: renders the window on each page over the demo's
// ports, after start-up, into DIR/main-io-test.png and
// DIR/main-bios-update.png. Runs offscreen unless told otherwise.

#include "app/app_start.h"
#include "app/demo_object_file.h"
#include "app/demo_ports.h"
#include "app/qt_path.h"
#include "engine/files/utf8_path.h"
#include "sim/virtual_clock.h"
#include "ui/dialog_presenter.h"
#include "ui/settings_file.h"
#include "ui/uMain.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Lets the start-up timer fire and the queued line notifications arrive.
void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool Save(QWidget& window, const QDir& folder, const char* name) {
  const QString path = folder.filePath(QLatin1String(name));
  if (window.grab().save(path)) {
    std::printf("%s\n", qPrintable(path));
    return true;
  }
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetStartTitle();
  if (argc != 2) {
    std::fprintf(stderr, "usage: karven-screenshots DIR\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) return 1;

  QTemporaryDir scratch(QDir::temp().filePath(QStringLiteral("karven-screenshots-XXXXXX")));
  if (!scratch.isValid()) return 1;
  const std::filesystem::path scratchPath = PathFromQt(scratch.path());
  TSettings settings;
  settings.CpuProgFile = Utf8FromPath(WriteDemoObjectFile(scratchPath));
  const auto settingsPath = scratchPath / "karven-screenshots.ini";
  TSettingsFile(settingsPath).Write(settings);

  TVirtualClock clock;  // nothing here needs to wait for real
  TDemoPorts ports = MakeDemoPorts(clock);
  TQtDialogPresenter presenter;
  TMain window(*ports.Backend, clock, settingsPath, presenter);
  window.show();
  Settle(400);
  bool saved = Save(window, folder, "main-io-test.png");
  window.PgCtrl->setCurrentIndex(TMain::PageBiosUpdate);
  Settle(100);
  saved = Save(window, folder, "main-bios-update.png") && saved;
  return saved ? 0 : 1;
}
