// Updates started from the window: the whole road against the simulated
// 90S8515, every error box as the window shows it, and what the window
// refuses while an update runs.

#include "tests/support/hex_text.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_tests.h"

#include "ui/gauge.h"
#include "ui/led.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

std::vector<std::uint16_t> SomeProgram(int count) {
  std::vector<std::uint16_t> words;
  for (int i = 0; i < count; ++i) words.push_back(static_cast<std::uint16_t>(0x1234 + i * 0x0F0F));
  return words;
}

// What the window showed at its message pumps during an update.
struct TSeenDuringUpdate {
  bool GaugeShown = false;
  int HighestProgress = 0;
  QStringList Statuses;
  QString Ctype;
  QString FSize;
  bool UpdateEnabled = false;
};

enum TFailure { NoFileName, FolderName, NoController, CtsStuckOn, ShortFile, UnknownController, WriteMismatch };

}  // namespace

Q_DECLARE_METATYPE(TFailure)

class TUpdateTest : public QObject {
  Q_OBJECT

private slots:
  void init() { F = std::make_unique<TWindowFixture>(); }
  void cleanup() { F.reset(); }

  void wholeUpdateProgramsTheFlashAndResetsEveryDisplay() {
    const auto program = SomeProgram(64);
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteObjectFile(program));
    TMain& w = F->Open();
    TSeenDuringUpdate seen;
    QTimer sampler;
    sampler.setInterval(0);
    connect(&sampler, &QTimer::timeout, &w, [&] {
      seen.GaugeShown = seen.GaugeShown || w.WrGauge->isVisible();
      seen.HighestProgress = std::max(seen.HighestProgress, w.WrGauge->Progress());
      if (seen.Statuses.isEmpty() || seen.Statuses.back() != w.StatusText()) seen.Statuses << w.StatusText();
      if (!w.PanCtype->text().isEmpty()) seen.Ctype = w.PanCtype->text();
      if (!w.PanFSize->text().isEmpty()) seen.FSize = w.PanFSize->text();
      seen.UpdateEnabled = seen.UpdateEnabled || w.ButWrite1->isEnabled();
    });
    sampler.start();
    w.ButWrite1->setFocus();
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);
    sampler.stop();

    QVERIFY(F->Presenter.Events.isEmpty());
    QVERIFY(seen.GaugeShown);
    QCOMPARE(seen.HighestProgress, 63);
    QCOMPARE(seen.Ctype, QStringLiteral("90S8515"));
    QCOMPARE(seen.FSize, QStringLiteral("64 Words"));
    QVERIFY(seen.Statuses.contains(QStringLiteral("Open COM1")));
    QVERIFY(seen.Statuses.contains(QStringLiteral("Writing program memory...")));
    QVERIFY(!seen.UpdateEnabled);

    QCOMPARE(FlashWords(*F->Com1Target, program.size()), program);
    QCOMPARE(w.PanCtype->text(), QString());
    QCOMPARE(w.PanFSize->text(), QString());
    QVERIFY(!w.WrGauge->isVisible());
    QCOMPARE(w.WrGauge->Progress(), 0);
    // The closing notice, then the word that it worked.
    QCOMPARE(seen.Statuses.back(), QStringLiteral("Close COM1"));
    QCOMPARE(w.StatusText(), QStringLiteral("Update OK: 64 words verified"));
    QVERIFY(!w.ConLed->Active());
    QCOMPARE(F->Backend.OpenPort(), std::string());
    // "Memo1", the enable response and the signature read twice.
    QCOMPARE(w.Memo1->toPlainText().split(QLatin1Char('\n')).size(), 4);
    QVERIFY(!w.Updating());
    QVERIFY(w.ButWrite1->isEnabled());
    QCOMPARE(w.focusWidget(), w.ButWrite1);
  }

  void anUpdateFromAHexFileProgramsTheSameFlash() {
    const auto program = SomeProgram(40);
    std::string hex;
    for (std::size_t w = 0; w < program.size(); w += 8) {
      std::vector<std::uint8_t> bytes;
      for (std::size_t i = w; i < w + 8; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(program[i]));
        bytes.push_back(static_cast<std::uint8_t>(program[i] >> 8));
      }
      hex += HexLine(0x00, static_cast<std::uint16_t>(2 * w), bytes, "\r\n");
    }
    hex += HexLine(0x01, 0, {}, "\r\n");
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteRawFile(hex, "prog.hex"));
    TMain& w = F->Open();
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);

    QVERIFY(F->Presenter.Events.isEmpty());
    QCOMPARE(FlashWords(*F->Com1Target, program.size() + 1), [&] {
      auto words = program;
      words.push_back(0xFFFF);
      return words;
    }());
    QCOMPARE(w.StatusText(), QStringLiteral("Update OK: 40 words verified"));
  }

  void aBrokenHexFileIsShownWithItsLineBeforeTheErase() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteRawFile(":0100000001FE\n:0000\n", "bad.hex"));
    TMain& w = F->Open();
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);
    QCOMPARE(F->Presenter.ErrorBoxes.size(), 1);
    QCOMPARE(F->Presenter.ErrorBoxes[0].Text, QStringLiteral("HEX-Error line 2:\rthe line is too short for a record"));
    QCOMPARE(F->Com1Target->EraseCount(), 0);
  }

  void errorBoxes_data() {
    QTest::addColumn<TFailure>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("portOpened");
    // What the box says to check, under the given text: a part of it.
    QTest::addColumn<QString>("hint");
    QTest::newRow("empty file name") << NoFileName << QStringLiteral("File not found!") << false
                                     << QStringLiteral("No file \"\". Choose the program file");
    QTest::newRow("folder") << FolderName << QStringLiteral("File not found!") << false
                            << QStringLiteral("Choose the program file with \"...\" or drop it on the window.");
    QTest::newRow("no controller, CTS off") << NoController << QStringLiteral("Sync Error: \rFFFFFFFF") << true
                                            << QStringLiteral("a loop-back plug answers the same");
    QTest::newRow("no controller, CTS on") << CtsStuckOn << QStringLiteral("Sync Error: \r00000000") << true
                                           << QStringLiteral("the \"I/O Test\" page shows each line");
    QTest::newRow("file shorter than its header")
        << ShortFile << QStringLiteral("I/O-Error #100\rthe file ends too early") << true << QString();
    QTest::newRow("unknown controller") << UnknownController << QStringLiteral("Unknown Controller!\r1E9101") << true
                                        << QStringLiteral(
                                               "Signature 1E9101 is none of the parts this tool programs: "
                                               "90S4414 (1E9201), 90S4434 (1E9202), 90S8515 (1E9301), "
                                               "90S8535 (1E9303)");
    QTest::newRow("verification mismatch") << WriteMismatch << QStringLiteral("Write Error!") << true
                                           << QStringLiteral("Word 0003 (byte 0006) does not read back");
  }

  void errorBoxes() {
    QFETCH(TFailure, failure);
    QFETCH(QString, message);
    QFETCH(bool, portOpened);
    QFETCH(QString, hint);
    const int port = Prepare(failure);
    TMain& w = F->Open();
    bool gaugeShownInBox = false;
    bool portOpenInBox = false;
    F->Presenter.WhileErrorBoxOpen = [&] {
      gaugeShownInBox = w.WrGauge->isVisible();
      portOpenInBox = w.Cport().Connected();
    };
    QCOMPARE(w.cbPort->currentIndex(), port);
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);

    QCOMPARE(F->Presenter.Events, (QStringList{QStringLiteral("beep"), QStringLiteral("error box")}));
    QCOMPARE(F->Presenter.ErrorBoxes[0].Caption, QStringLiteral("Error"));
    QCOMPARE(F->Presenter.ErrorBoxes[0].Text, message);
    if (hint.isEmpty()) QCOMPARE(F->Presenter.ErrorBoxes[0].Reason, QString());
    QVERIFY2(F->Presenter.ErrorBoxes[0].Reason.contains(hint), qPrintable(F->Presenter.ErrorBoxes[0].Reason));
    QCOMPARE(portOpenInBox, portOpened);
    QCOMPARE(gaugeShownInBox, failure == ShortFile || failure == WriteMismatch);
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QVERIFY(!w.WrGauge->isVisible());
    QCOMPARE(w.PanCtype->text(), QString());
    if (portOpened) {
      QCOMPARE(w.StatusText(), QStringLiteral("Close ") + w.cbPort->currentText());
      const TSimOutputs out = F->Backend.Outputs();
      QVERIFY(!out.DTR && !out.RTS && out.Break);
    } else {
      QCOMPARE(w.StatusText(), QString());
    }
  }

  void aPortThatCannotBeOpenedEndsTheUpdateWithTheDefaultReport() {
    F->StoreSettings(TWindowFixture::Com4, TMain::PageBiosUpdate, F->WriteObjectFile(SomeProgram(4)));
    TMain& w = F->Open();
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);
    QCOMPARE(F->Presenter.Events, QStringList{QStringLiteral("report")});
    QCOMPARE(F->Presenter.Reports[0].Text,
             PortText("Unable to open com port (win error code: 5)", "Unable to open com port (error 5)"));
    QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("Memo1"));
    QVERIFY(!w.Cport().Connected());
    QVERIFY(!w.Updating());
    QVERIFY(w.ButQuit->isEnabled());
  }

  // While the update waits in its error box the user tries everything that
  // would start another update, switch pages, change the port or close.
  void inputsDuringAnUpdateAreRefused() {
    F->StoreSettings(TWindowFixture::Com3, TMain::PageBiosUpdate, F->WriteObjectFile(SomeProgram(4)));
    TMain& w = F->Open();
    bool lockedInBox = false;
    bool tried = false;
    QString statusAfterClose;
    F->Presenter.WhileErrorBoxOpen = [&] {
      if (tried) return;  // a second box would be a second update
      tried = true;
      auto* tabs = w.PgCtrl->findChild<QTabBar*>();
      lockedInBox = w.Updating() && !tabs->isEnabled() && !w.cbPort->isEnabled() && !w.ButFile->isEnabled() &&
                    !w.ButQuit->isEnabled() && !w.ButWrite1->isEnabled();
      w.ButWrite1Click();
      F->PressF12(w.EdProgFile);
      F->ChoosePage(TMain::PageIoTest);
      F->ChoosePort(TWindowFixture::Com2);
      w.ButFileClick();
      w.close();
      statusAfterClose = w.StatusText();
    };
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);

    QVERIFY(lockedInBox);
    QCOMPARE(statusAfterClose, QStringLiteral("Wait: the update is still running"));
    QCOMPARE(F->Presenter.ErrorBoxes.size(), std::size_t(1));
    QVERIFY(F->Presenter.FileDialogInitialNames.isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(w.ActivePageIndex(), TMain::PageBiosUpdate);
    QCOMPARE(w.cbPort->currentIndex(), TWindowFixture::Com3);
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QVERIFY(!w.Updating());
    QVERIFY(w.PgCtrl->findChild<QTabBar*>()->isEnabled());
    QVERIFY(w.cbPort->isEnabled() && w.ButFile->isEnabled() && w.ButQuit->isEnabled() && w.ButWrite1->isEnabled());
  }

  void oneF12RunsOneUpdate_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("Shift") << QList<int>{Qt::Key_Shift};
    QTest::newRow("F12") << QList<int>{Qt::Key_F12};
    QTest::newRow("Shift, then F12") << QList<int>{Qt::Key_Shift, Qt::Key_F12};
    QTest::newRow("Alt of Alt+Tab") << QList<int>{Qt::Key_Alt};
    QTest::newRow("cursor key in the file box") << QList<int>{Qt::Key_End};
    QTest::newRow("typing in the file box") << QList<int>{Qt::Key_A};
  }

  // Keys pressed while the update pumps messages arrive on the file box as
  // well; once the update is over the F12 that started it travels on up to
  // the window, and must not count as a new press there.
  void oneF12RunsOneUpdate() {
    QFETCH(QList<int>, keys);
    const std::string file = F->WriteObjectFile(SomeProgram(8));
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, file);
    TMain& w = F->Open();
    w.EdProgFile->setFocus();
    bool queuedDuringUpdate = false;
    QTimer::singleShot(0, &w, [&] {
      queuedDuringUpdate = w.Updating();
      for (int key : keys) {
        const auto modifier = key == Qt::Key_Shift ? Qt::ShiftModifier
                              : key == Qt::Key_Alt ? Qt::AltModifier
                                                   : Qt::NoModifier;
        const QString text = key == Qt::Key_A ? QStringLiteral("a") : QString();
        QCoreApplication::postEvent(w.EdProgFile, new QKeyEvent(QEvent::KeyPress, key, modifier, text));
        QCoreApplication::postEvent(w.EdProgFile, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
      }
    });
    F->PressF12(w.EdProgFile);
    F->Settle();

    QVERIFY(queuedDuringUpdate);
    QVERIFY(F->Presenter.Events.isEmpty());
    // "Memo1", then the three answers of the one sync attempt.
    QCOMPARE(w.Memo1->toPlainText().split(QLatin1Char('\n')).size(), 4);
    QCOMPARE(FlashWords(*F->Com1Target, 8), SomeProgram(8));
    // The update reads the name more than once; it stays as the update found it.
    QCOMPARE(w.EdProgFile->text().toStdString(), file);
    QVERIFY(!w.Updating());
  }

  // The texts the window adds to the status panel are read in full there.
  void statusTextsFitThePanel() {
    // The whole flash of the largest controllers.
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteObjectFile(SomeProgram(4096)));
    TMain& w = F->Open();
    QStringList shown;
    QTimer::singleShot(0, &w, [&] {
      w.close();
      shown << w.StatusText();
    });
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);
    shown << w.StatusText();
    QCOMPARE(shown.back(), QStringLiteral("Update OK: 4096 words verified"));
    const auto* panel = w.sBar->findChild<QLabel*>(QStringLiteral("sBarPanel0"));
    for (const QString& text : shown)
      QVERIFY2(panel->fontMetrics().horizontalAdvance(text) <= panel->width(), qPrintable(text));
  }

  void updateAndF12DoNothingBeforeStartup() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteObjectFile(SomeProgram(4)));
    TMain& w = F->Open(false);
    w.ButWrite1->click();
    F->PressF12(w.EdProgFile);
    QVERIFY(F->Presenter.Events.isEmpty());
    QCOMPARE(F->Backend.OpenPort(), std::string());
  }

private:
  // Sets the scene for one failure; returns the port the update will use.
  int Prepare(TFailure failure) {
    const auto good = F->WriteObjectFile(SomeProgram(8));
    switch (failure) {
      case NoFileName: F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, ""); return TWindowFixture::Com1;
      case FolderName:
        F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->Folder().string());
        return TWindowFixture::Com1;
      case NoController:
        F->StoreSettings(TWindowFixture::Com3, TMain::PageBiosUpdate, good);
        return TWindowFixture::Com3;
      case CtsStuckOn:
        F->Com3Lines->Set({.CTS = true, .DSR = false, .Ring = false, .RLSD = false});
        F->StoreSettings(TWindowFixture::Com3, TMain::PageBiosUpdate, good);
        return TWindowFixture::Com3;
      case ShortFile:
        F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteRawFile("abc", "short.obj"));
        return TWindowFixture::Com1;
      case UnknownController: {
        auto other = std::make_shared<TAvrTarget>(F->Clock, TAvrPart::AT90S2313);
        F->Backend.AddPort("COM5", std::make_shared<TTargetBoard>(other));
        F->StoreSettings(4, TMain::PageBiosUpdate, good);
        return 4;
      }
      case WriteMismatch:
        // Word 3 of SomeProgram has bit 0 of its low byte set.
        F->Com1Target->SetStuckLow(2 * 3, 0x01);
        F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, good);
        return TWindowFixture::Com1;
    }
    return -1;
  }

  std::unique_ptr<TWindowFixture> F;
};

int RunUpdateTests(int argc, char** argv) {
  TUpdateTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "update_test.moc"
