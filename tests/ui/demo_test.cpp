// The demo's ports and its object file, driven through the real window: an
// update on either target board must succeed as it would for a user.

#include "app/demo_object_file.h"
#include "app/demo_ports.h"
#include "app/program_look.h"
#include "sim/virtual_clock.h"
#include "tests/ui/recording_presenter.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_tests.h"

#include <QComboBox>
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
    Presenter = TRecordingPresenter{};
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
    // The sync lines, then its fuses and the warning of its compatibility fuse.
    QTest::newRow("COM5, ATmega8515") << 4 << 5;
  }

  void updateProgramsTheDemoFileIntoEitherBoard() {
    QFETCH(int, port);
    QFETCH(int, logLines);
    Start(port, TMain::PageBiosUpdate);
    Window->ButWrite1->click();
    QVERIFY2(Presenter.Events.isEmpty(), qPrintable(Presenter.Events.join(QLatin1Char(','))));
    const auto& target = port == 0 ? *Ports.Com1Target : port == 2 ? *Ports.Com3Target : *Ports.Com5Target;
    const auto program = DemoProgram();
    QCOMPARE(FlashWords(target, program.size()), program);
    QCOMPARE(Window->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 1 + logLines);
  }

  // The ATmega8515 on COM5 runs as an ATmega: the window says so over the
  // gauge before the erase and keeps it there, the fuses by the name.
  void anAtmegaWithoutItsCompatibilityFuseIsUpdatedWithAWarning() {
    Start(4, TMain::PageBiosUpdate);
    Window->ButWrite1->click();
    QVERIFY2(Presenter.Events.isEmpty(), qPrintable(Presenter.Events.join(QLatin1Char(','))));
    QVERIFY2(Window->LabEeprom->toolTip().startsWith(QStringLiteral("Warning: S8515C is not programmed")),
             qPrintable(Window->LabEeprom->toolTip()));
    QCOMPARE(Window->LabEeprom->text(), QStringLiteral("Fuse S8515C off"));
    QVERIFY(Window->Memo1->toPlainText().contains(QStringLiteral("Fuses: low E1, high D9")));
    QCOMPARE(Ports.Com5Target->FuseWrites(), 0);
  }

  // With the EEPROM kept, its lines take the same place over the gauge:
  // they go after the fuse's words, which stay there to the end, and the
  // whole warning stays in the tooltip.
  void theFuseWarningStaysOverTheGaugeWhenTheEepromIsKept() {
    Start(4, TMain::PageBiosUpdate);
    Presenter.OptionsAnswer = TOptionsChoice{TLinkKind::Default, true, false};
    Window->ButOptions->click();
    Window->ButWrite1->click();
    QVERIFY2(Presenter.Events == QStringList{QStringLiteral("options")}, qPrintable(Presenter.Events.join(u',')));
    QCOMPARE(Window->LabEeprom->text(), QStringLiteral("Fuse S8515C off; EEPROM restored"));
    QVERIFY(Window->LabEeprom->isVisible());
    QVERIFY2(Window->LabEeprom->toolTip().startsWith(QStringLiteral("Warning: S8515C is not programmed")),
             qPrintable(Window->LabEeprom->toolTip()));
    // Another port forgets it with the rest of the last run.
    Window->cbPort->setCurrentIndex(0);
    QCOMPARE(Window->LabEeprom->text(), QString());
    QCOMPARE(Window->LabEeprom->toolTip(), QString());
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

  // The demo's COM1 hangs on a simulated FT232R: "Options..." offers the
  // FTDI link there, and not on the loop-back plug of COM2.
  void optionsOfferTheFtdiLinkOnlyOnCom1() {
    Start(0, TMain::PageBiosUpdate);
    Presenter.OptionsAnswer = TOptionsChoice{TLinkKind::BitBang, false, false};
    Window->ButOptions->click();
    QVERIFY(Presenter.OffersShown.at(0).Offered);
    QVERIFY2(Presenter.OffersShown.at(0).Hint.startsWith(QStringLiteral("COM1 is an FTDI adapter")),
             qPrintable(Presenter.OffersShown.at(0).Hint));
    QCOMPARE(Window->LinkKind(), TLinkKind::BitBang);
    QVERIFY(Ports.Com1Adapter->SerialDriverAttached());
    Window->ButWrite1->click();
    QVERIFY2(Presenter.Events == QStringList{QStringLiteral("options")}, qPrintable(Presenter.Events.join(u',')));
    QCOMPARE(FlashWords(*Ports.Com1Target, DemoProgram().size()), DemoProgram());

    Window->cbPort->setCurrentIndex(1);
    Window->ButOptions->click();
    QVERIFY(!Presenter.OffersShown.at(1).Offered);
  }

  // COM3's 90S8535 is locked: with the EEPROM kept the update stops and
  // says how to go on; accepted once in "Options...", the next update runs
  // and the one after asks again.
  void aLockedControllerGoesOnOnceTheLossIsAccepted() {
    Start(2, TMain::PageBiosUpdate);
    Presenter.OptionsAnswer = TOptionsChoice{TLinkKind::Default, true, false};
    Window->ButOptions->click();
    Window->ButWrite1->click();
    QCOMPARE(Presenter.ErrorBoxes.size(), std::size_t(1));
    QVERIFY(Presenter.ErrorBoxes[0].Text.startsWith(QStringLiteral("EEPROM Error!")));
    QVERIFY2(Presenter.ErrorBoxes[0].Reason.contains(QStringLiteral("accept the loss")) ||
                 Presenter.ErrorBoxes[0].Reason.contains(QStringLiteral("Accept the loss")),
             qPrintable(Presenter.ErrorBoxes[0].Reason));
    QCOMPARE(Ports.Com3Target->EraseCount(), 0);

    Presenter.OptionsAnswer = TOptionsChoice{TLinkKind::Default, true, true};
    Window->ButOptions->click();
    Window->ButWrite1->click();
    QCOMPARE(Presenter.ErrorBoxes.size(), std::size_t(1));
    QCOMPARE(FlashWords(*Ports.Com3Target, DemoProgram().size()), DemoProgram());
    QCOMPARE(Window->LabEeprom->text(), QStringLiteral("EEPROM lost: the controller was locked"));
    // Accepted for that one update only.
    Presenter.OptionsAnswer.reset();
    Window->ButOptions->click();
    QVERIFY(!Presenter.OptionsShown.back().AcceptLossOnce);
  }

  void theDemoSaysItIsTheDemo() {
    Start(0, TMain::PageBiosUpdate);
    LookLikeTheDemo(*Window);
    QVERIFY(Window->windowTitle().startsWith(TMain::AppTitle()));
    QVERIFY(Window->windowTitle().contains(QStringLiteral("DEMO")));
    const QImage demo = Window->windowIcon().pixmap(48).toImage();
    QVERIFY(!demo.isNull());
    LookLikeTheTool(*Window);
    QVERIFY(Window->windowIcon().pixmap(48).toImage() != demo);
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
    Window->SetPortSet(TPortSet::DemoWindow);
    Window->SetCopyIndex((std::filesystem::path(Dir.path().toStdString()) / "waiting-eeprom-copies").string());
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
