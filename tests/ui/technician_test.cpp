// What a technician meets beyond the given controls: the status bar that
// forgets a run when the file or port changes, a file dropped on the window,
// stopping an update, the EEPROM's lines and the progress beside the gauge,
// and the options reached from the "Bios-Update" page.

#include "engine/shell_word.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/window_tests.h"

#include "ui/gauge.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

std::vector<std::uint16_t> Program(int count) {
  std::vector<std::uint16_t> words;
  for (int i = 0; i < count; ++i) words.push_back(static_cast<std::uint16_t>(0x2000 + i));
  return words;
}

// A drag that enters `target` and is let go there, as the window system
// delivers it; true when the drop was taken.
bool Drop(QWidget* target, const QList<QUrl>& urls, const QString& text = {}) {
  QMimeData data;
  if (!urls.isEmpty()) data.setUrls(urls);
  if (!text.isEmpty()) data.setText(text);
  const QPointF at(5, 5);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

enum TStopWay { EscKey, CancelButton };

}  // namespace

Q_DECLARE_METATYPE(TStopWay)

class TTechnicianTest : public QObject {
  Q_OBJECT

private slots:
  void init() { F = std::make_unique<TWindowFixture>(); }
  void cleanup() { F.reset(); }

  // An old "Update OK" must not stand beside another file or port.
  void statusBarForgetsTheLastRunWhenTheFileOrPortChanges() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteObjectFile(Program(8)));
    TMain& w = F->Open();
    w.ButWrite1->click();
    QCOMPARE(w.StatusText(), QStringLiteral("Update OK: 8 words verified"));
    QTest::keyClicks(w.EdProgFile, QStringLiteral("x"));
    QCOMPARE(w.StatusText(), QString());

    w.EdProgFile->setText(QString::fromStdString(F->WriteObjectFile(Program(8))));
    w.ButWrite1->click();
    QCOMPARE(w.StatusText(), QStringLiteral("Update OK: 8 words verified"));
    F->ChoosePort(TWindowFixture::Com2);
    QCOMPARE(w.StatusText(), QString());
  }

  void noOldStatusStandsBehindAnErrorBox() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteObjectFile(Program(8)));
    TMain& w = F->Open();
    w.ButWrite1->click();
    QString statusInBox = QStringLiteral("no box");
    F->Presenter.WhileErrorBoxOpen = [&] { statusInBox = w.StatusText(); };
    QFile::remove(w.EdProgFile->text());
    w.ButWrite1->click();
    QCOMPARE(statusInBox, QString());
  }

  void aLocalFileDroppedOnTheWindowOrTheFileBoxBecomesTheFile() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageIoTest, "old.obj");
    TMain& w = F->Open();
    const QString file = QString::fromStdString(F->WriteObjectFile(Program(8), "dropped.obj"));
    QVERIFY(Drop(w.EdProgFile, {QUrl::fromLocalFile(file)}));
    QCOMPARE(w.EdProgFile->text(), QDir::toNativeSeparators(file));

    w.EdProgFile->setText(QStringLiteral("old.obj"));
    QVERIFY(Drop(&w, {QUrl::fromLocalFile(file)}));
    QCOMPARE(w.EdProgFile->text(), QDir::toNativeSeparators(file));
    // Dropped where the I/O Test page was open, the file is for an update.
    QCOMPARE(w.ActivePageIndex(), TMain::PageBiosUpdate);
  }

  void dropsThatAreNoSingleLocalFileAreRefused_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::newRow("web link") << QList<QUrl>{QUrl(QStringLiteral("https://example.com/prog.obj"))};
    QTest::newRow("two files") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.obj")),
                                              QUrl::fromLocalFile(QStringLiteral("/tmp/b.obj"))};
  }

  void dropsThatAreNoSingleLocalFileAreRefused() {
    QFETCH(QList<QUrl>, urls);
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, "old.obj");
    TMain& w = F->Open();
    QVERIFY(!Drop(w.EdProgFile, urls));
    QVERIFY(!Drop(&w, urls));
    QCOMPARE(w.EdProgFile->text(), QStringLiteral("old.obj"));
  }

  void stopEndsTheUpdateBeforeTheNextWord_data() {
    QTest::addColumn<TStopWay>("way");
    QTest::newRow("Esc") << EscKey;
    QTest::newRow("Cancel") << CancelButton;
  }

  // As Ctrl+C on the command line: the lines to level 0, the port closed,
  // the words written so far in the status bar, and nothing after them.
  void stopEndsTheUpdateBeforeTheNextWord() {
    QFETCH(TStopWay, way);
    const auto program = Program(600);
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteObjectFile(program));
    TMain& w = F->Open();
    bool cancelShown = false;
    bool stopped = false;
    QTimer poll;
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, &w, [&] {
      if (stopped || w.WrGauge->Progress() < 100) return;
      stopped = true;
      cancelShown = w.ButStop->isVisible() && w.ButStop->isEnabled() && !w.ButWrite1->isVisible();
      if (way == EscKey) QTest::keyClick(w.focusWidget() ? w.focusWidget() : static_cast<QWidget*>(&w), Qt::Key_Escape);
      else QTest::mouseClick(w.ButStop, Qt::LeftButton);
    });
    poll.start();
    w.ButWrite1->click();
    poll.stop();

    QVERIFY(stopped);
    QVERIFY(cancelShown);
    QVERIFY(F->Presenter.Events.isEmpty());
    QVERIFY2(w.StatusText().startsWith(QStringLiteral("Update stopped: ")), qPrintable(w.StatusText()));
    const int written = w.StatusText().section(QLatin1Char(' '), 2, 2).toInt();
    QVERIFY2(written >= 100 && written < 110, qPrintable(w.StatusText()));
    const auto flash = FlashWords(*F->Com1Target, program.size());
    QCOMPARE(flash[written - 1], program[written - 1]);
    QCOMPARE(flash[written + 1], std::uint16_t(0xFFFF));
    QCOMPARE(F->Backend.OpenPort(), std::string());
    const TSimOutputs out = F->Backend.Outputs();
    QVERIFY(!out.DTR && !out.RTS);
    QVERIFY(!w.Updating());
    QVERIFY(w.ButWrite1->isVisible() && w.ButWrite1->isEnabled());
    QVERIFY(!w.ButStop->isVisible());
    QVERIFY(!w.WrGauge->isVisible());
  }

  void escWithoutAnUpdateDoesNothing() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteObjectFile(Program(8)));
    TMain& w = F->Open();
    QTest::keyClick(w.EdProgFile, Qt::Key_Escape);
    w.ButWrite1->click();
    QCOMPARE(w.StatusText(), QStringLiteral("Update OK: 8 words verified"));
  }

  void progressBesideTheGaugeCountsWordsAndTimeLeft() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, F->WriteObjectFile(Program(64)));
    TMain& w = F->Open();
    QStringList seen;
    QTimer sampler;
    sampler.setInterval(0);
    connect(&sampler, &QTimer::timeout, &w, [&] {
      if (w.LabProgress->isVisible() && !w.LabProgress->text().isEmpty()) seen << w.LabProgress->text();
    });
    sampler.start();
    w.ButWrite1->click();
    sampler.stop();
    QVERIFY(!seen.isEmpty());
    const QRegularExpression line(QStringLiteral("^\\d+ / 64 words, \\d+:\\d\\d left$"));
    QVERIFY2(line.match(seen.last()).hasMatch(), qPrintable(seen.last()));
    QVERIFY(!w.LabProgress->isVisible());
  }

  // The memo is hidden: the EEPROM's lines stand under "Update".
  void keptEepromIsShownUnderUpdate() {
    StoreKeepSettings(F->WriteObjectFile(Program(16)));
    F->Com1Target->SetEeprom(std::vector<std::uint8_t>(512, 0x5A));
    TMain& w = F->Open();
    QStringList seen;
    QTimer sampler;
    sampler.setInterval(0);
    connect(&sampler, &QTimer::timeout, &w, [&] {
      if (seen.isEmpty() || seen.back() != w.LabEeprom->text()) seen << w.LabEeprom->text();
    });
    sampler.start();
    w.ButWrite1->click();
    sampler.stop();
    QVERIFY(F->Presenter.Events.isEmpty());
    QVERIFY2(seen.contains(QStringLiteral("EEPROM saved: 512 bytes")), qPrintable(seen.join(QLatin1Char('|'))));
    QVERIFY2(seen.contains(QStringLiteral("EEPROM restored")), qPrintable(seen.join(QLatin1Char('|'))));
    // Written back and confirmed: the copy is gone, and the line says so.
    QCOMPARE(w.LabEeprom->text(), QStringLiteral("EEPROM restored"));
    QVERIFY(w.LabEeprom->isVisible());
  }

  void aStoppedKeepUpdateNamesTheSavedFileAndHowToWriteItBack() {
    const auto file = F->WriteObjectFile(Program(600));
    StoreKeepSettings(file);
    TMain& w = F->Open();
    StopInTheFlashWrite(w);
    QVERIFY2(w.StatusText().startsWith(QStringLiteral("Update stopped: ")), qPrintable(w.StatusText()));
    // The copy of this run: the program file's name, the port and the time.
    const QString text = w.LabEeprom->text();
    QVERIFY2(text.startsWith(QStringLiteral("EEPROM kept in prog.obj.COM1.")) &&
                 text.endsWith(QStringLiteral(".eeprom.hex")),
             qPrintable(text));
    const QString saved = QDir::toNativeSeparators(QFileInfo(QString::fromStdString(file)).absolutePath() + u'/' +
                                                   text.mid(QStringLiteral("EEPROM kept in ").size()));
    // In the quotes of this system's shell, as the error box gives it.
    const std::optional<std::string> word = ShellWord(saved.toStdString());
    QVERIFY(word);
    QCOMPARE(w.LabEeprom->toolTip(),
             QString::fromStdString("To write it back: karven-cli program --eeprom " + *word + " --port COM1"));
    QVERIFY(QFile::exists(saved));
  }

  // The demo's boards live in its window, where no command reaches them: a
  // command would write karven-cli --sim's board of the same name instead.
  void aStoppedKeepUpdateOnTheDemosPortsSaysThatNoCommandReachesThem() {
    StoreKeepSettings(F->WriteObjectFile(Program(600)));
    TMain& w = F->Open();
    w.SetPortSet(TPortSet::DemoWindow);
    StopInTheFlashWrite(w);
    QVERIFY2(w.LabEeprom->text().startsWith(QStringLiteral("EEPROM kept in prog.obj.COM1.")),
             qPrintable(w.LabEeprom->text()));
    QCOMPARE(w.LabEeprom->toolTip(),
             QStringLiteral("No command can write it back: the demo's simulated board lives in this window alone."));
  }

  // "Options..." writes the keys an older version wrote and read.
  void optionsAreWrittenToTheSameKeys() {
    F->StoreSettings(TWindowFixture::Com1, TMain::PageBiosUpdate, "prog.obj");
    TMain& w = F->Open();
    QVERIFY(w.ButOptions->isVisible());
    F->Presenter.OptionsAnswer = TOptionsChoice{TLinkKind::Fast, true, false};
    QTest::mouseClick(w.ButOptions, Qt::LeftButton);
    QCOMPARE(F->Presenter.Events, QStringList{QStringLiteral("options")});
    QCOMPARE(F->Presenter.OptionsShown[0].Link, TLinkKind::Default);
    QCOMPARE(w.LinkKind(), TLinkKind::Fast);
    w.close();
    const std::string text = F->SettingsFileText();
    QVERIFY2(text.find("FastLink=1") != std::string::npos, text.c_str());
    QVERIFY2(text.find("KeepEeprom=1") != std::string::npos, text.c_str());
  }

  void cancelledOptionsChangeNothing() {
    F->StoreSettingsText("[Config]\r\nComPort=0\r\nSelect=1\r\nFastLink=1\r\nFtdiLink=1\r\n");
    TMain& w = F->Open();
    QCOMPARE(w.LinkKind(), TLinkKind::BitBang);
    QTest::mouseClick(w.ButOptions, Qt::LeftButton);
    QCOMPARE(F->Presenter.OptionsShown[0].Link, TLinkKind::BitBang);
    // No FTDI adapter access in this window: offered nowhere, and said so.
    QVERIFY(!F->Presenter.OffersShown[0].Offered);
    QVERIFY2(F->Presenter.OffersShown[0].Hint.contains(QStringLiteral("COM1 is no FTDI adapter")),
             qPrintable(F->Presenter.OffersShown[0].Hint));
    QCOMPARE(w.LinkKind(), TLinkKind::BitBang);
    w.close();
    const std::string text = F->SettingsFileText();
    QVERIFY2(text.find("FastLink=1") != std::string::npos && text.find("FtdiLink=1") != std::string::npos,
             text.c_str());
  }

  void optionsCannotBeOpenedDuringAnUpdate() {
    F->StoreSettings(TWindowFixture::Com3, TMain::PageBiosUpdate, F->WriteObjectFile(Program(4)));
    TMain& w = F->Open();
    bool disabled = false;
    F->Presenter.WhileErrorBoxOpen = [&] {
      disabled = !w.ButOptions->isEnabled();
      w.ButOptionsClick();
    };
    w.ButWrite1->click();
    QVERIFY(disabled);
    QVERIFY(!F->Presenter.Events.contains(QStringLiteral("options")));
  }

private:
  // Esc once the update has written 50 words of the flash.
  static void StopInTheFlashWrite(TMain& w) {
    QTimer poll;
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, &w, [&] {
      if (w.WrGauge->Progress() >= 50 && w.StatusText() == QStringLiteral("Writing program memory..."))
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    poll.start();
    w.ButWrite1->click();
    poll.stop();
  }

  void StoreKeepSettings(const std::string& file) {
    TSettings settings;
    settings.ComPort = TWindowFixture::Com1;
    settings.Select = TMain::PageBiosUpdate;
    settings.CpuProgFile = file;
    settings.KeepEeprom = true;
    TSettingsFile(F->SettingsPath()).Write(settings);
  }

  std::unique_ptr<TWindowFixture> F;
};

int RunTechnicianTests(int argc, char** argv) {
  TTechnicianTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "technician_test.moc"
