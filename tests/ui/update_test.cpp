// Updates started from the window: the whole road against the simulated
// 90S8515, every error box as the window shows it, and what the window
// refuses while an update runs.

#include "tests/engine/hex_text.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_tests.h"

#include "ui/gauge.h"
#include "ui/led.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
    });
    sampler.start();
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);
    sampler.stop();

    QVERIFY(F->Presenter.Events.isEmpty());
    QVERIFY(seen.GaugeShown);
    QCOMPARE(seen.HighestProgress, 63);
    QCOMPARE(seen.Ctype, QStringLiteral("90S8515"));
    QCOMPARE(seen.FSize, QStringLiteral("64 Words"));
    QVERIFY(seen.Statuses.contains(QStringLiteral("Open COM1")));
    QVERIFY(seen.Statuses.contains(QStringLiteral("Writing program memory...")));

    QCOMPARE(FlashWords(*F->Com1Target, program.size()), program);
    QCOMPARE(w.PanCtype->text(), QString());
    QCOMPARE(w.PanFSize->text(), QString());
    QVERIFY(!w.WrGauge->isVisible());
    QCOMPARE(w.WrGauge->Progress(), 0);
    QCOMPARE(w.StatusText(), QStringLiteral("Close COM1"));
    QVERIFY(!w.ConLed->Active());
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QCOMPARE(w.Memo1->toPlainText().split(QLatin1Char('\n')).size(), 3);
    QVERIFY(!w.Updating());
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
    QCOMPARE(w.StatusText(), QStringLiteral("Close COM1"));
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
    QTest::newRow("empty file name") << NoFileName << QStringLiteral("File not found!") << false;
    QTest::newRow("folder") << FolderName << QStringLiteral("File not found!") << false;
    QTest::newRow("no controller, CTS off") << NoController << QStringLiteral("Sync Error: \rFFFFFFFF") << true;
    QTest::newRow("no controller, CTS on") << CtsStuckOn << QStringLiteral("Sync Error: \r00000000") << true;
    QTest::newRow("file shorter than its header") << ShortFile << QStringLiteral("I/O-Error #100") << true;
    QTest::newRow("unknown controller") << UnknownController << QStringLiteral("Unknown Controller!\r1E9101") << true;
    QTest::newRow("verification mismatch") << WriteMismatch << QStringLiteral("Write Error!") << true;
  }

  void errorBoxes() {
    QFETCH(TFailure, failure);
    QFETCH(QString, message);
    QFETCH(bool, portOpened);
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
    QCOMPARE(F->Presenter.Reports[0].Text, QStringLiteral("Unable to open com port (win error code: 5)"));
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
    F->Presenter.WhileErrorBoxOpen = [&] {
      if (tried) return;  // a second box would be a second update
      tried = true;
      auto* tabs = w.PgCtrl->findChild<QTabBar*>();
      lockedInBox = w.Updating() && !tabs->isEnabled() && !w.cbPort->isEnabled() && !w.ButFile->isEnabled() &&
                    !w.ButQuit->isEnabled();
      w.ButWrite1Click();
      F->PressF12(w.EdProgFile);
      F->ChoosePage(TMain::PageIoTest);
      F->ChoosePort(TWindowFixture::Com2);
      w.ButFileClick();
      w.close();
    };
    QTest::mouseClick(w.ButWrite1, Qt::LeftButton);

    QVERIFY(lockedInBox);
    QCOMPARE(F->Presenter.ErrorBoxes.size(), std::size_t(1));
    QVERIFY(F->Presenter.FileDialogInitialNames.isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(w.ActivePageIndex(), TMain::PageBiosUpdate);
    QCOMPARE(w.cbPort->currentIndex(), TWindowFixture::Com3);
    QCOMPARE(F->Backend.OpenPort(), std::string());
    QVERIFY(!w.Updating());
    QVERIFY(w.PgCtrl->findChild<QTabBar*>()->isEnabled());
    QVERIFY(w.cbPort->isEnabled() && w.ButFile->isEnabled() && w.ButQuit->isEnabled());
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
      case NoFileName:
        F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, "");
        return TWindowFixture::Com1;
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
