// Page switch, port choice, the file dialog, F12 and "Quit".

#include "platform/system_error_text.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_tests.h"

#include "ui/led.h"
#include "ui/speed_button.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// What the window shows at the first message pump of the next operation:
// for a page or port change that is the pump inside the closing notice.
struct TSnapshot {
  QString Status;
  bool Led = false;
  QString Panels;
  bool Taken = false;
};

void SnapshotAtNextPump(TMain& w, TSnapshot& snap) {
  QTimer::singleShot(0, &w, [&w, &snap] {
    snap = {w.StatusText(), w.ConLed->Active(), w.panDCD->text() + w.panDSR->text() + w.panCTS->text(), true};
  });
}

}  // namespace

class TPagePortTest : public QObject {
  Q_OBJECT

private slots:
  void init() { F = std::make_unique<TWindowFixture>(); }
  void cleanup() { F.reset(); }

  void f12_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("updates");
    QTest::newRow("I/O Test") << int(TMain::PageIoTest) << int(Qt::NoModifier) << false;
    QTest::newRow("I/O Test, Shift") << int(TMain::PageIoTest) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Bios-Update") << int(TMain::PageBiosUpdate) << int(Qt::NoModifier) << true;
    QTest::newRow("Bios-Update, Shift") << int(TMain::PageBiosUpdate) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Bios-Update, Ctrl") << int(TMain::PageBiosUpdate) << int(Qt::ControlModifier) << true;
    QTest::newRow("Bios-Update, Ctrl+Alt")
        << int(TMain::PageBiosUpdate) << int(Qt::ControlModifier | Qt::AltModifier) << true;
  }

  // An empty file name makes an update end at once with "File not found!",
  // which shows whether F12 started one.
  void f12() {
    QFETCH(int, page);
    QFETCH(int, modifiers);
    QFETCH(bool, updates);
    F->StoreSettings(TWindowFixture::Com1, page);
    TMain& w = F->Open();
    for (QWidget* focused : {static_cast<QWidget*>(w.EdProgFile), static_cast<QWidget*>(w.cbPort),
                             static_cast<QWidget*>(w.ButDTR), static_cast<QWidget*>(&w)}) {
      F->Presenter.ErrorBoxes.clear();
      F->PressF12(focused, Qt::KeyboardModifiers(modifiers));
      QCOMPARE(F->Presenter.ErrorBoxes.size(), std::size_t(updates ? 1 : 0));
      if (updates) QCOMPARE(F->Presenter.ErrorBoxes[0].Text, QStringLiteral("File not found!"));
    }
  }

  void keysStillReachTheFocusedControl() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate);
    TMain& w = F->Open();
    QTest::keyClicks(w.EdProgFile, QStringLiteral("a.obj"));
    F->PressF12(w.EdProgFile);
    QCOMPARE(w.EdProgFile->text(), QStringLiteral("a.obj"));
  }

  void fileDialogConfirmedPutsThePathInTheBoxAndItIsSaved() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, "old.obj");
    TMain& w = F->Open();
    F->Presenter.FileAnswer = QStringLiteral("/data/new.obj");
    QTest::mouseClick(w.ButFile, Qt::LeftButton);
    QCOMPARE(F->Presenter.FileDialogInitialNames, QStringList{QStringLiteral("old.obj")});
    QCOMPARE(w.EdProgFile->text(), QStringLiteral("/data/new.obj"));
    QVERIFY(w.close());
    QCOMPARE(F->StoredSettings()->CpuProgFile, std::string("/data/new.obj"));
  }

  void fileDialogCancelledLeavesTheBoxAsItWas() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, "old.obj");
    TMain& w = F->Open();
    QTest::mouseClick(w.ButFile, Qt::LeftButton);
    QCOMPARE(F->Presenter.Events, QStringList{QStringLiteral("file dialog")});
    QCOMPARE(w.EdProgFile->text(), QStringLiteral("old.obj"));
  }

  void quitWithThePortOpenShowsTheClosingWaitsAndWritesTheSettings() {
    F->StoreSettings(TWindowFixture::Com2, TMain::PageIoTest);
    TMain& w = F->Open();
    QCOMPARE(F->Backend.OpenPort(), std::string("COM2"));
    const auto sleptBefore = F->Clock.SleptMicros();
    TSnapshot snap;
    SnapshotAtNextPump(w, snap);
    w.ButQuit->click();
    QVERIFY(!w.isVisible());
    QVERIFY(snap.Taken);
    QCOMPARE(snap.Status, QStringLiteral("Close COM2"));
    QVERIFY(!snap.Led);
    QCOMPARE(F->Clock.SleptMicros() - sleptBefore, 200'000);
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QCOMPARE(F->StoredSettings()->ComPort, TWindowFixture::Com2);
    QCOMPARE(F->StoredSettings()->Select, TMain::PageIoTest);
  }

  void portChangeOnTheIoPageClosesTheOldPortAndOpensTheNewOne() {
    TMain& w = F->Open();
    QCOMPARE(F->Backend.OpenPort(), std::string("COM1"));
    TSnapshot snap;
    SnapshotAtNextPump(w, snap);
    const auto sleptBefore = F->Clock.SleptMicros();
    F->ChoosePort(TWindowFixture::Com3);
    QVERIFY(snap.Taken);
    // The notice names the port that was closed, not the one chosen.
    QCOMPARE(snap.Status, QStringLiteral("Close COM1"));
    QVERIFY(!snap.Led);
    QCOMPARE(snap.Panels, QStringLiteral("111"));
    QVERIFY(F->Clock.SleptMicros() - sleptBefore >= 200'000);
    QCOMPARE(F->Backend.OpenPort(), std::string("COM3"));
    QCOMPARE(w.StatusText(), QStringLiteral("Open COM3"));
    QVERIFY(w.ConLed->Active());
    const TSimOutputs out = F->Backend.Outputs();
    QVERIFY(out.DTR && out.RTS && out.Break);
  }

  void portChangeOnTheBiosUpdatePageOnlyRenamesThePort() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate);
    TMain& w = F->Open();
    const auto sleptBefore = F->Clock.SleptMicros();
    F->ChoosePort(TWindowFixture::Com3);
    QCOMPARE(w.Cport().Port(), std::string("COM3"));
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QCOMPARE(w.StatusText(), QString());
    QVERIFY(!w.ConLed->Active());
    QCOMPARE(F->Clock.SleptMicros(), sleptBefore);
  }

  void aPortThatCannotBeOpenedIsReportedAndLeavesNothingLit() {
    TMain& w = F->Open();
    F->ChoosePort(TWindowFixture::Com4);
    QCOMPARE(F->Presenter.Reports.size(), std::size_t(1));
    QCOMPARE(F->Presenter.Reports[0].Caption, QStringLiteral("KARVEN/2001 TOOL v" KARVEN_PROJECT_VERSION));
    QCOMPARE(F->Presenter.Reports[0].Text,
             PortText("Unable to open com port (win error code: 5)", "Unable to open com port (error 5)"));
    // The given text stays; the system's words for the number go under it.
    QCOMPARE(F->Presenter.Reports[0].Reason, QString::fromStdString(SystemErrorText(5)));
    QVERIFY(!F->Presenter.Reports[0].Reason.isEmpty());
    QVERIFY(!w.ConLed->Active());
    QCOMPARE(w.StatusText(), QString());
    QVERIFY(!w.Cport().Connected());
    QCOMPARE(F->Presenter.ErrorBoxes.size(), std::size_t(0));
  }

  void leavingTheIoPageAndComingBack() {
    TMain& w = F->Open();
    TSnapshot snap;
    SnapshotAtNextPump(w, snap);
    F->ChoosePage(TMain::PageBiosUpdate);
    QVERIFY(snap.Taken);
    QCOMPARE(snap.Status, QStringLiteral("Close COM1"));
    QCOMPARE(snap.Panels, QStringLiteral("111"));
    QCOMPARE(w.StatusText(), QString());
    QVERIFY(!w.ConLed->Active());
    QCOMPARE(F->Backend.OpenPort(), std::string());
    F->ChoosePage(TMain::PageIoTest);
    QCOMPARE(w.StatusText(), QStringLiteral("Open COM1"));
    QVERIFY(w.ConLed->Active());
  }

  // A tab or port pick that arrives while a closing pumps messages would
  // start a page switch inside another one; it is dropped.
  void choicesMadeWhileAClosingPumpsAreIgnored() {
    TMain& w = F->Open();
    QString statusAfterClose;
    QTimer::singleShot(0, &w, [this, &statusAfterClose] {
      F->ChoosePage(TMain::PageBiosUpdate);
      F->ChoosePort(TWindowFixture::Com1);
      F->Window().close();
      statusAfterClose = F->Window().StatusText();
    });
    F->ChoosePort(TWindowFixture::Com2);
    QCOMPARE(statusAfterClose, QStringLiteral("Wait: the port is opening or closing"));
    QCOMPARE(w.ActivePageIndex(), TMain::PageIoTest);
    QCOMPARE(w.cbPort->currentIndex(), TWindowFixture::Com2);
    QCOMPARE(F->Backend.OpenPort(), std::string("COM2"));
    QVERIFY(w.isVisible());
    QVERIFY(F->Presenter.Reports.empty());
  }

  // Every listed name is read in full, in the closed box and in its list;
  // the box grows to the right where a name needs it, the LED beside it.
  void everyPortNameIsReadableInFull() {
    for (const char* name : {"ttyUSB0", "ttyACM10", "ttyS3"}) F->Backend.AddPort(name, std::make_shared<TFixedLines>());
    TMain& w = F->Open();
    QComboBox* box = w.cbPort;
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    box->showPopup();
    auto* list = box->view();
    for (int i = 0; i < box->count(); ++i) {
      const QString name = box->itemText(i);
      // The label is drawn one pixel inside the field on either side.
      QVERIFY2(box->fontMetrics().horizontalAdvance(name) + 2 <= field.width(), qPrintable(name));
      const QModelIndex item = list->model()->index(i, 0);
      QVERIFY2(list->visualRect(item).width() >= list->sizeHintForIndex(item).width(), qPrintable(name));
    }
    box->hidePopup();
    QCOMPARE(box->geometry().topLeft(), QPoint(12, 186));
    QVERIFY(box->width() >= 57);
    QCOMPARE(w.ConLed->y(), 188);
    QVERIFY(w.ConLed->x() > box->geometry().right());
    QVERIFY(w.ConLed->geometry().right() < w.ButQuit->x());
  }

  void noPageActiveUntilTheUserPicksATab() {
    F->StoreSettings(TWindowFixture::Com1, -1);
    TMain& w = F->Open();
    QCOMPARE(w.ActivePageIndex(), -1);
    emit w.PgCtrl->tabBarClicked(w.PgCtrl->currentIndex());
    QCOMPARE(w.ActivePageIndex(), w.PgCtrl->currentIndex());
    QVERIFY(w.PgCtrl->currentWidget()->isVisible());
  }

private:
  std::unique_ptr<TWindowFixture> F;
};

int RunPagePortTests(int argc, char** argv) {
  TPagePortTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "page_port_test.moc"
