// The "Options" dialog driven as a user would: the FTDI link only where the
// port is an FTDI adapter, and the loss of the EEPROM only with keeping on.

#include "tests/ui/window_tests.h"
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

class TOptionsDialogTest : public QObject {
  Q_OBJECT

private slots:
  void theFtdiLinkIsOfferedOnlyOnAnFtdiAdapter() {
    TOptionsDialog offered({}, {true, QStringLiteral("COM1 is an FTDI adapter")});
    QVERIFY(offered.FtdiLink->isEnabled());
    QCOMPARE(offered.FtdiHint->text(), QStringLiteral("COM1 is an FTDI adapter"));
    offered.FtdiLink->click();
    QCOMPARE(offered.Choice().Link, TLinkKind::BitBang);

    TOptionsDialog refused({}, {false, QStringLiteral("COM2 is no FTDI adapter")});
    QVERIFY(!refused.FtdiLink->isEnabled());
    refused.FtdiLink->click();
    QCOMPARE(refused.Choice().Link, TLinkKind::Default);
  }

  // A stored FTDI choice stays chosen where the port cannot take it, so that
  // OK without a change keeps it, and stays enabled: a greyed choice that is
  // still the chosen one reads as neither.
  void aStoredChoiceIsShownAsItWas() {
    TOptionsDialog dialog({TLinkKind::BitBang, true, false}, {false, {}});
    QVERIFY(dialog.FtdiLink->isChecked());
    QVERIFY(dialog.FtdiLink->isEnabled());
    QVERIFY(dialog.KeepEeprom->isChecked());
    const TOptionsChoice choice = dialog.Choice();
    QCOMPARE(choice.Link, TLinkKind::BitBang);
    QVERIFY(choice.KeepEeprom);
  }

  void everyChoiceHasItsOwnMnemonic() {
    TOptionsDialog dialog({}, {true, {}});
    QSet<QChar> keys;
    for (const QAbstractButton* button : std::initializer_list<const QAbstractButton*>{
             dialog.DefaultLink, dialog.FastLink, dialog.FtdiLink, dialog.KeepEeprom, dialog.AcceptLoss}) {
      const qsizetype amp = button->text().indexOf(QLatin1Char('&'));
      QVERIFY2(amp >= 0 && amp + 1 < button->text().size(), qPrintable(button->text()));
      keys.insert(button->text().at(amp + 1).toLower());
    }
    QCOMPARE(keys.size(), 5);
  }

  void theLossCanBeAcceptedOnlyWhileTheEepromIsKept() {
    TOptionsDialog dialog({}, {});
    QVERIFY(!dialog.AcceptLoss->isEnabled());
    dialog.KeepEeprom->click();
    QVERIFY(dialog.AcceptLoss->isEnabled());
    dialog.AcceptLoss->click();
    QVERIFY(dialog.Choice().AcceptLossOnce);
    dialog.KeepEeprom->click();
    QVERIFY(!dialog.AcceptLoss->isEnabled());
    QVERIFY(!dialog.Choice().AcceptLossOnce);
    QVERIFY(!dialog.Choice().KeepEeprom);
  }
};

int RunOptionsDialogTests(int argc, char** argv) {
  TOptionsDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "options_dialog_test.moc"
