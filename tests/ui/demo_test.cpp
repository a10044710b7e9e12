// The demo's ports and its object file, driven through the real window: an
// update on either target board must succeed as it would for a user.

#include "app/demo_object_file.h"
#include "app/demo_ports.h"
#include "sim/virtual_clock.h"
#include "tests/ui/recording_presenter.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_tests.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TDemoTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    QVERIFY(Dir.isValid());
    Ports = MakeDemoPorts(Clock);
    ObjectFile = WriteDemoObjectFile(Dir.path().toStdString());
  }
  void cleanup() {
    Window.reset();
    Ports = {};
  }

  void updateProgramsTheDemoFileIntoEitherBoard_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("logLines");
    QTest::newRow("COM1, 90S8515") << 0 << 3;
    QTest::newRow("COM3, 90S8535 locked until erased") << 2 << 6;
  }

  void updateProgramsTheDemoFileIntoEitherBoard() {
    QFETCH(int, port);
    QFETCH(int, logLines);
    Start(port, TMain::PageBiosUpdate);
    Window->ButWrite1->click();
    QVERIFY2(Presenter.Events.isEmpty(), qPrintable(Presenter.Events.join(QLatin1Char(','))));
    const auto& target = port == 0 ? *Ports.Com1Target : *Ports.Com3Target;
    const auto program = DemoProgram();
    QCOMPARE(FlashWords(target, program.size()), program);
    QCOMPARE(Window->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 1 + logLines);
  }

  // COM1's board hangs on a simulated FT232R: switched on in the settings,
  // the bit-bang link programs it there and refuses the port without one.
  void ftdiLinkProgramsCom1AndRefusesCom3() {
    Start(0, TMain::PageBiosUpdate, true);
    QCOMPARE(Window->LinkKind(), TLinkKind::BitBang);
    Window->ButWrite1->click();
    QVERIFY2(Presenter.Events.isEmpty(), qPrintable(Presenter.Events.join(QLatin1Char(','))));
    const auto program = DemoProgram();
    QCOMPARE(FlashWords(*Ports.Com1Target, program.size()), program);
    QVERIFY(Ports.Com1Adapter->SerialDriverAttached());
    QVERIFY(Ports.Com1Adapter->Transfers() > 0);

    Window.reset();
    Start(2, TMain::PageBiosUpdate, true);
    Window->ButWrite1->click();
    QCOMPARE(Presenter.Events, QStringList({QStringLiteral("beep"), QStringLiteral("error box")}));
    QVERIFY2(Presenter.ErrorBoxes.front().Text.startsWith(QStringLiteral("FTDI link not available!")),
             qPrintable(Presenter.ErrorBoxes.front().Text));
    QCOMPARE(Ports.Com3Target->InstructionCount(), 0);
  }

  void loopBackPortReadsZeroOnEveryInput() {
    Start(1, TMain::PageIoTest);
    QTRY_COMPARE(Window->panDCD->text() + Window->panDSR->text() + Window->panCTS->text(), QStringLiteral("000"));
  }

private:
  void Start(int port, int page, bool ftdiLink = false) {
    const auto settingsPath = std::filesystem::path(Dir.path().toStdString()) / "demo.ini";
    TSettings settings;
    settings.ComPort = port;
    settings.Select = page;
    settings.CpuProgFile = ObjectFile.string();
    settings.FtdiLink = ftdiLink;
    TSettingsFile(settingsPath).Write(settings);
    Window = std::make_unique<TMain>(*Ports.Backend, Clock, settingsPath, Presenter);
    Window->SetFtdiAdapter(Ports.Com1Adapter.get());
    Window->show();
    QVERIFY(QTest::qWaitFor([this] { return Window->StartupDone(); }, 5000));
  }

  QTemporaryDir Dir;
  TVirtualClock Clock;
  TDemoPorts Ports;
  std::filesystem::path ObjectFile;
  TRecordingPresenter Presenter;
  std::unique_ptr<TMain> Window;
};

int RunDemoTests(int argc, char** argv) {
  TDemoTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "demo_test.moc"
