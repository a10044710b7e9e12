// The "Options" dialog driven as a user would: the FTDI link only where the
// port is an FTDI adapter, and the loss of the EEPROM only with keeping on.

#include "tests/ui/window_tests.h"
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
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
  // OK without a change keeps it.
  void aStoredChoiceIsShownAsItWas() {
    TOptionsDialog dialog({TLinkKind::BitBang, true, false}, {false, {}});
    QVERIFY(dialog.FtdiLink->isChecked());
    QVERIFY(dialog.KeepEeprom->isChecked());
    const TOptionsChoice choice = dialog.Choice();
    QCOMPARE(choice.Link, TLinkKind::BitBang);
    QVERIFY(choice.KeepEeprom);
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
