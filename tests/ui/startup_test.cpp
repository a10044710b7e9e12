// Start-up, the form state, the settings file and closing the window.

#include "tests/ui/window_fixture.h"
#include "tests/ui/window_tests.h"

#include "engine/bupdate.h"
#include "ui/gauge.h"
#include "ui/led.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <fstream>

class TStartupTest : public QObject {
  Q_OBJECT

private slots:
  void init() { F = std::make_unique<TWindowFixture>(); }
  void cleanup() { F.reset(); }

  void windowShowsItsFormStateUntilTheTimerFires() {
    TMain& w = F->Open(false);
    QCOMPARE(w.windowTitle(), QStringLiteral("KARVEN/2001 TOOL v" KARVEN_PROJECT_VERSION));
    QCOMPARE(w.size(), QSize(336, 231));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.Timer1->isSingleShot());
    QCOMPARE(w.Timer1->interval(), 100);
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(w.PgCtrl->currentIndex(), TMain::PageBiosUpdate);
    QCOMPARE(w.PgCtrl->tabText(0), QStringLiteral("I/O Test"));
    QCOMPARE(w.PgCtrl->tabText(1), QStringLiteral("Bios-Update"));
    QCOMPARE(w.cbPort->count(), 0);
    QCOMPARE(w.cbPort->placeholderText(), QStringLiteral("cbPort"));
    QVERIFY(!w.cbPort->isEditable());
    QVERIFY(!w.ConLed->Active());
    QCOMPARE(w.StatusText(), QString());
    QVERIFY(!w.sBar->isSizeGripEnabled());
    QCOMPARE(w.sBar->geometry(), QRect(0, 212, 336, 19));
    QVERIFY(!w.WrGauge->isVisible());
    QVERIFY(w.Memo1->isHidden());
    QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("Memo1"));
    QCOMPARE(w.ButWrite1->text(), QStringLiteral("Update"));
    QCOMPARE(w.ButQuit->text(), QStringLiteral("Quit"));
    QCOMPARE(w.ButFile->text(), QStringLiteral("..."));
    QCOMPARE(F->Backend.OpenPort(), std::string());
  }

  void firstRunOpensTheFirstPortOnTheIoPageAndCreatesTheFileAtClose() {
    TMain& w = F->Open();
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.cbPort->count(), 4);
    QCOMPARE(w.cbPort->itemText(0), QStringLiteral("COM1"));
    QCOMPARE(w.cbPort->currentIndex(), 0);
    QCOMPARE(w.ActivePageIndex(), TMain::PageIoTest);
    QCOMPARE(F->Backend.OpenPort(), std::string("COM1"));
    QCOMPARE(w.StatusText(), QStringLiteral("Open COM1"));
    QVERIFY(w.ConLed->Active());
    QCOMPARE(w.EdProgFile->text(), QString());
    QVERIFY(!F->StoredSettings());

    QVERIFY(w.close());
    const std::string text = F->SettingsFileText();
    QVERIFY(text.find("[Config]") != std::string::npos);
    const auto comPort = text.find("ComPort");
    const auto select = text.find("Select");
    const auto progFile = text.find("CpuProgFile");
    QVERIFY(comPort != std::string::npos && select != std::string::npos && progFile != std::string::npos);
    QVERIFY(comPort < select && select < progFile);
    const TSettings stored = *F->StoredSettings();
    QCOMPARE(stored.ComPort, 0);
    QCOMPARE(stored.Select, 0);
    QCOMPARE(stored.CpuProgFile, std::string());
  }

  void storedBiosUpdatePageLeavesThePortClosedAndTheDisplaysEmpty() {
    F->StoreSettings(TWindowFixture::Com2, TMain::PageBiosUpdate, "/some/where/prog.obj");
    TMain& w = F->Open();
    QCOMPARE(w.ActivePageIndex(), TMain::PageBiosUpdate);
    QCOMPARE(w.cbPort->currentText(), QStringLiteral("COM2"));
    QCOMPARE(w.EdProgFile->text(), QStringLiteral("/some/where/prog.obj"));
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QVERIFY(!w.ConLed->Active());
    QCOMPARE(w.StatusText(), QString());
    QCOMPARE(w.PanCtype->text(), QString());
    QCOMPARE(w.PanFSize->text(), QString());
    QVERIFY(!w.WrGauge->isVisible());
  }

  void storedPageOutsideTheTwoShowsNoPageAndIsWrittenBackAsMinusOne() {
    F->StoreSettings(TWindowFixture::Com1, 7);
    TMain& w = F->Open();
    QCOMPARE(w.ActivePageIndex(), -1);
    QVERIFY(!w.PgCtrl->currentWidget()->isVisible());
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QVERIFY(w.close());
    QCOMPARE(F->StoredSettings()->Select, -1);
  }

  void storedPortBeyondTheListSelectsNoneAndOpensCom1() {
    F->StoreSettings(9, TMain::PageIoTest);
    TMain& w = F->Open();
    QCOMPARE(w.cbPort->currentIndex(), -1);
    QCOMPARE(F->Backend.OpenPort(), std::string("COM1"));
    QCOMPARE(w.StatusText(), QStringLiteral("Open "));
    QVERIFY(w.close());
    QCOMPARE(F->StoredSettings()->ComPort, -1);
  }

  void closingBeforeStartupKeepsTheStoredSettings() {
    F->StoreSettings(TWindowFixture::Com3, TMain::PageIoTest, "kept.obj");
    TMain& w = F->Open(false);
    QVERIFY(w.close());
    const TSettings stored = *F->StoredSettings();
    QCOMPARE(stored.ComPort, TWindowFixture::Com3);
    QCOMPARE(stored.Select, TMain::PageIoTest);
    QCOMPARE(stored.CpuProgFile, std::string("kept.obj"));
  }

  void refusedEnumerationStopsStartupAndKeepsTheStoredSettings() {
    F->StoreSettings(TWindowFixture::Com2, TMain::PageIoTest, "kept.obj");
    F->Backend.FailEnumeration(1722);
    TMain& w = F->Open();
    QCOMPARE(F->Presenter.Reports.size(), std::size_t(1));
    QCOMPARE(F->Presenter.Reports[0].Caption, QStringLiteral("KARVEN/2001 TOOL v" KARVEN_PROJECT_VERSION));
    QCOMPARE(F->Presenter.Reports[0].Text,
             PortText("EnumPorts function failed (win error code: 1722)", "Cannot list the serial ports (error 1722)"));
    QCOMPARE(w.cbPort->count(), 0);
    QCOMPARE(w.EdProgFile->text(), QString());
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QVERIFY(w.close());
    QCOMPARE(F->StoredSettings()->CpuProgFile, std::string("kept.obj"));
  }

  void settingsThatCannotBeWrittenAreReportedOnceAndTheWindowStillCloses() {
    TMain& w = F->Open();
    // A folder where the file should be makes every write fail.
    std::filesystem::create_directory(F->SettingsPath());
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(F->Presenter.Reports.size(), std::size_t(1));
    QCOMPARE(F->Presenter.Reports[0].Caption, QStringLiteral("KARVEN/2001 TOOL v" KARVEN_PROJECT_VERSION));
    QVERIFY(!F->Presenter.Reports[0].Text.isEmpty());
    QCOMPARE(F->Backend.OpenPort(), std::string());
  }

  // A Windows program stores the path in its code page. The box shows it as
  // the user named it, and a close that changed nothing leaves the file as
  // it was, to the byte.
  void settingsOfAWindowsProgramAreShownAndKeptAsTheyStand() {
    const std::string stored =
        "; KARVEN/2001 TOOL\r\n[Config]\r\nComPort=1\r\nSelect=1\r\n"
        "CpuProgFile=C:\\Eigene Dateien\\M\xFCller\\bios.obj\r\n\r\n; last words\r\n";
    F->StoreSettingsText(stored);
    TMain& w = F->Open();
    QCOMPARE(w.EdProgFile->text(), QString::fromUtf8("C:\\Eigene Dateien\\M\xC3\xBCller\\bios.obj"));
    QVERIFY(w.close());
    QCOMPARE(QByteArray::fromStdString(F->SettingsFileText()), QByteArray::fromStdString(stored));
  }

  void linkKeysReachTheEngine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::newRow("missing") << QString() << int(TLinkKind::Default);
    QTest::newRow("fast 0") << QStringLiteral("FastLink=0\r\n") << int(TLinkKind::Default);
    QTest::newRow("fast 1") << QStringLiteral("FastLink=1\r\n") << int(TLinkKind::Fast);
    QTest::newRow("ftdi 0") << QStringLiteral("FtdiLink=0\r\n") << int(TLinkKind::Default);
    QTest::newRow("ftdi 1") << QStringLiteral("FtdiLink=1\r\n") << int(TLinkKind::BitBang);
    // The bit-bang link is the more particular choice; both keys stay as written.
    QTest::newRow("both") << QStringLiteral("FastLink=1\r\nFtdiLink=1\r\n") << int(TLinkKind::BitBang);
  }

  void keepEepromKeyReachesTheEngine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("keep");
    QTest::newRow("missing") << QString() << false;
    QTest::newRow("KeepEeprom=0") << QStringLiteral("KeepEeprom=0\r\n") << false;
    QTest::newRow("KeepEeprom=1") << QStringLiteral("KeepEeprom=1\r\n") << true;
  }

  void keepEepromKeyReachesTheEngine() {
    QFETCH(QString, line);
    QFETCH(bool, keep);
    const std::string stored = "[Config]\r\nComPort=0\r\nSelect=1\r\nCpuProgFile=\r\n" + line.toStdString();
    F->StoreSettingsText(stored);
    TMain& w = F->Open();
    QCOMPARE(w.UpdateOptions().KeepEeprom, keep);
    QVERIFY(w.close());
    QCOMPARE(QByteArray::fromStdString(F->SettingsFileText()), QByteArray::fromStdString(stored));
  }

  void linkKeysReachTheEngine() {
    QFETCH(QString, line);
    QFETCH(int, kind);
    const std::string stored = "[Config]\r\nComPort=0\r\nSelect=1\r\nCpuProgFile=\r\n" + line.toStdString();
    F->StoreSettingsText(stored);
    TMain& w = F->Open();
    QCOMPARE(int(w.LinkKind()), kind);
    QVERIFY(w.close());
    QCOMPARE(QByteArray::fromStdString(F->SettingsFileText()), QByteArray::fromStdString(stored));
  }

private:
  std::unique_ptr<TWindowFixture> F;
};

int RunStartupTests(int argc, char** argv) {
  TStartupTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
