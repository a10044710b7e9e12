// The "I/O Test" page: output buttons, input panels, line notifications.

#include "tests/ui/window_fixture.h"
#include "tests/ui/window_tests.h"

#include "ui/speed_button.h"

#include <QLabel>
#include <QTest>

class TIoTestPageTest : public QObject {
  Q_OBJECT

private slots:
  void init() { F = std::make_unique<TWindowFixture>(); }
  void cleanup() { F.reset(); }

  void enteringThePageSetsAllOutputsOnAndShowsTheInputs() {
    F->Com3Lines->Set({.CTS = true, .DSR = false, .Ring = false, .RLSD = true});
    F->StoreSettings(TWindowFixture::Com3, TMain::PageIoTest);
    TMain& w = F->Open();
    const TSimOutputs out = F->Backend.Outputs();
    QVERIFY(out.DTR && out.RTS && out.Break);
    for (TSpeedButton* button : {w.ButDTR, w.ButRTS, w.ButTX}) QVERIFY(!button->isChecked());
    QCOMPARE(w.panCTS->text(), QStringLiteral("0"));
    QCOMPARE(w.panDSR->text(), QStringLiteral("1"));
    QCOMPARE(w.panDCD->text(), QStringLiteral("0"));
  }

  // The outputs without a mouse: Tab walks DTR, RTS, TX in that order and
  // Space flips the one that has the focus.
  void tabReachesTheOutputsAndSpaceFlipsThem() {
    F->StoreSettings(TWindowFixture::Com2, TMain::PageIoTest);
    TMain& w = F->Open();
    w.activateWindow();
    w.ButDTR->setFocus(Qt::TabFocusReason);
    QCOMPARE(w.focusWidget(), w.ButDTR);
    QTest::keyClick(w.ButDTR, Qt::Key_Tab);
    QCOMPARE(w.focusWidget(), w.ButRTS);
    QTest::keyClick(w.ButRTS, Qt::Key_Tab);
    QCOMPARE(w.focusWidget(), w.ButTX);
    w.ButDTR->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.ButDTR, Qt::Key_Space);
    QVERIFY(w.ButDTR->isChecked());
    QVERIFY(!F->Backend.Outputs().DTR);
    QTest::keyClick(w.ButDTR, Qt::Key_Space);
    QVERIFY(F->Backend.Outputs().DTR);
  }

  void inputChangesReachThePanelsThroughTheQueue() {
    F->StoreSettings(TWindowFixture::Com3, TMain::PageIoTest);
    TMain& w = F->Open();
    QCOMPARE(w.panDSR->text(), QStringLiteral("1"));
    F->Com3Lines->Set({.CTS = false, .DSR = true, .Ring = false, .RLSD = false});
    F->Backend.InputsChanged();
    QTRY_COMPARE(w.panDSR->text(), QStringLiteral("0"));
    QCOMPARE(w.panCTS->text(), QStringLiteral("1"));
  }

  void loopBackPlugPanelsFollowTheButtons() {
    F->StoreSettings(TWindowFixture::Com2, TMain::PageIoTest);
    TMain& w = F->Open();
    QTRY_COMPARE(w.panDSR->text() + w.panDCD->text() + w.panCTS->text(), QStringLiteral("000"));

    QTest::mouseClick(w.ButDTR, Qt::LeftButton);
    QVERIFY(w.ButDTR->isChecked());
    QVERIFY(!F->Backend.Outputs().DTR);
    QTRY_COMPARE(w.panDSR->text() + w.panDCD->text(), QStringLiteral("11"));
    QCOMPARE(w.panCTS->text(), QStringLiteral("0"));
    QTest::mouseClick(w.ButDTR, Qt::LeftButton);
    QVERIFY(F->Backend.Outputs().DTR);
    QTRY_COMPARE(w.panDSR->text() + w.panDCD->text(), QStringLiteral("00"));

    QTest::mouseClick(w.ButRTS, Qt::LeftButton);
    QVERIFY(!F->Backend.Outputs().RTS);
    QTRY_COMPARE(w.panCTS->text(), QStringLiteral("1"));
    QCOMPARE(w.panDSR->text(), QStringLiteral("0"));
    QTest::mouseClick(w.ButRTS, Qt::LeftButton);
    QTRY_COMPARE(w.panCTS->text(), QStringLiteral("0"));
  }

  void txClickedTwiceSetsTheBreakAgain() {
    TMain& w = F->Open();
    QTest::mouseClick(w.ButTX, Qt::LeftButton);
    QVERIFY(w.ButTX->isChecked());
    QVERIFY(!F->Backend.Outputs().Break);
    QTest::mouseClick(w.ButTX, Qt::LeftButton);
    QVERIFY(!w.ButTX->isChecked());
    QVERIFY(F->Backend.Outputs().Break);
  }

  void comingBackToThePageRaisesTheButtonsWithTheLinesOn() {
    TMain& w = F->Open();
    QTest::mouseClick(w.ButDTR, Qt::LeftButton);
    QTest::mouseClick(w.ButTX, Qt::LeftButton);
    F->ChoosePage(TMain::PageBiosUpdate);
    F->ChoosePage(TMain::PageIoTest);
    QVERIFY(!w.ButDTR->isChecked());
    QVERIFY(!w.ButTX->isChecked());
    const TSimOutputs out = F->Backend.Outputs();
    QVERIFY(out.DTR && out.RTS && out.Break);
  }

  void clickAfterAFailedOpeningIsReportedAndTheButtonKeepsItsState() {
    TMain& w = F->Open();
    F->ChoosePort(TWindowFixture::Com4);
    F->Presenter.Reports.clear();
    QTest::mouseClick(w.ButRTS, Qt::LeftButton);
    QVERIFY(w.ButRTS->isChecked());
    QCOMPARE(F->Presenter.Reports.size(), std::size_t(1));
    QCOMPARE(F->Presenter.Reports[0].Text, PortText("EscapeCommFunction function failed (win error code: 6)",
                                                    "Cannot switch a line of the port (error 6)"));
    // The number only says that no port is open; the report says what to do.
    QVERIFY2(F->Presenter.Reports[0].Reason.endsWith(
                 QStringLiteral("No port is open: choose one in the box at the bottom left.")),
             qPrintable(F->Presenter.Reports[0].Reason));
  }

  void refusedLineReadDuringOpeningSkipsTheOutputs() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate);
    TMain& w = F->Open();
    // The first modem status read comes right after the open notice.
    F->Backend.FailNth(1, 31, TSimOpKind::GetModemStatus);
    F->ChoosePage(TMain::PageIoTest);
    QCOMPARE(F->Presenter.Reports.size(), std::size_t(1));
    QCOMPARE(F->Presenter.Reports[0].Text, PortText("GetCommModemStatus function failed (win error code: 31)",
                                                    "Cannot read the port's input lines (error 31)"));
    QVERIFY(w.Cport().Connected());
    QVERIFY(!F->Backend.Outputs().Break);
  }

private:
  std::unique_ptr<TWindowFixture> F;
};

int RunIoTestPageTests(int argc, char** argv) {
  TIoTestPageTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "io_test_page_test.moc"
