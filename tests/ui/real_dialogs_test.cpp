// The real boxes of TQtDialogPresenter, looked at while they are open, and
// the text rule of the default error report.

#include "tests/ui/window_tests.h"
#include "ui/dialog_presenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

struct TSeenBox {
  bool Found = false;
  QString Title;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QStringList Buttons;
  QString Text;
  QString InformativeText;
  bool Modal = false;
  int Width = 0;
  bool Selectable = false;
};

// Looks at the modal box as soon as it is up, then closes it with its only
// button, as the user would.
void InspectNextModalBox(TSeenBox& seen) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, &seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll->stop();
    poll->deleteLater();
    seen.Found = true;
    seen.Title = box->windowTitle();
    seen.Icon = box->icon();
    seen.Text = box->text();
    seen.InformativeText = box->informativeText();
    seen.Modal = box->isModal();
    seen.Width = box->width();
    seen.Selectable = (box->textInteractionFlags() & Qt::TextSelectableByMouse) != 0;
    for (QAbstractButton* button : box->buttons()) seen.Buttons << button->text();
    if (!box->buttons().isEmpty()) box->buttons().constFirst()->click();
  });
  poll->start();
}

}  // namespace

class TRealDialogTest : public QObject {
  Q_OBJECT

private slots:
  // The window speaks English, so its one button reads "Cancel" (it read
  // "Abbrechen" before); the box is wide enough for its caption even with
  // a two-line text, and the hint stands under the given text.
  void errorBoxHasTheErrorIconAndOneCancelButton() {
    QWidget owner;
    owner.show();
    TQtDialogPresenter presenter;
    TSeenBox seen;
    InspectNextModalBox(seen);
    presenter.ErrorBox(&owner, QStringLiteral("Error"), QStringLiteral("Sync Error: \rFFFFFFFF"),
                       QStringLiteral("Check the cable."));
    QVERIFY(seen.Found);
    QCOMPARE(seen.Title, QStringLiteral("Error"));
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    QCOMPARE(seen.Buttons, QStringList{QStringLiteral("Cancel")});
    QCOMPARE(seen.Text, QStringLiteral("Sync Error: \nFFFFFFFF"));
    QCOMPARE(seen.InformativeText, QStringLiteral("Check the cable."));
    QVERIFY(seen.Modal);
    QVERIFY2(seen.Width >= 280, qPrintable(QString::number(seen.Width)));
    QVERIFY(seen.Selectable);
  }

  void aShortErrorBoxIsStillWideEnoughForItsCaption() {
    QWidget owner;
    owner.show();
    TQtDialogPresenter presenter;
    TSeenBox seen;
    InspectNextModalBox(seen);
    presenter.ErrorBox(&owner, QStringLiteral("Error"), QStringLiteral("Write Error!"), {});
    QVERIFY(seen.Found);
    QVERIFY2(seen.Width >= 280, qPrintable(QString::number(seen.Width)));
    QCOMPARE(seen.InformativeText, QString());
  }

  void defaultReportHasTheStopIconOneOkButtonAndTheTitle() {
    QWidget owner;
    owner.show();
    TQtDialogPresenter presenter;
    TSeenBox seen;
    InspectNextModalBox(seen);
    presenter.DefaultErrorReport(&owner, QStringLiteral("KARVEN/2001 TOOL v1.1"),
                                 DefaultReportText(QStringLiteral("Unable to open com port (win error code: 16)")),
                                 QStringLiteral("Device or resource busy; the port is in use by another program"));
    QVERIFY(seen.Found);
    QCOMPARE(seen.Title, QStringLiteral("KARVEN/2001 TOOL v1.1"));
    QCOMPARE(seen.Icon, QMessageBox::Critical);
    QCOMPARE(seen.Buttons.size(), 1);
    // The given text stays as it is; the reason is the line under it.
    QCOMPARE(seen.Text, QStringLiteral("Unable to open com port (win error code: 16)"));
    QCOMPARE(seen.InformativeText, QStringLiteral("Device or resource busy; the port is in use by another program"));
    QVERIFY(seen.Modal);
    QVERIFY(seen.Selectable);
  }

  void fileDialogOffersEveryProgramFileFirstThenEachKindThenAllFiles() {
    QWidget owner;
    owner.show();
    TQtDialogPresenter presenter;
    QStringList filters;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &filters] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll->stop();
      poll->deleteLater();
      filters = dialog->nameFilters();
      filters.prepend(dialog->selectedNameFilter());
      dialog->reject();
    });
    poll->start();
    QVERIFY(!presenter.OpenObjectFile(&owner, QString()));
    QCOMPARE(filters,
             (QStringList{QStringLiteral("Program Files (*.obj *.hex *.ihx)"),
                          QStringLiteral("Program Files (*.obj *.hex *.ihx)"), QStringLiteral("Object Files (*.obj)"),
                          QStringLiteral("Intel HEX Files (*.hex *.ihx)"), QStringLiteral("All files (*.*)")}));
  }

  void fullStopIsAddedOnlyAfterCharactersThatSortAfterIt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("closing parenthesis") << QStringLiteral("code: 5)") << QStringLiteral("code: 5)");
    QTest::newRow("letter") << QStringLiteral("Cannot write x.ini") << QStringLiteral("Cannot write x.ini.");
    QTest::newRow("digit") << QStringLiteral("error 5") << QStringLiteral("error 5.");
    QTest::newRow("slash sorts after") << QStringLiteral("a/") << QStringLiteral("a/.");
    QTest::newRow("full stop") << QStringLiteral("done.") << QStringLiteral("done.");
    QTest::newRow("exclamation") << QStringLiteral("Oops!") << QStringLiteral("Oops!");
    QTest::newRow("empty") << QString() << QString();
  }

  void fullStopIsAddedOnlyAfterCharactersThatSortAfterIt() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DefaultReportText(text), shown);
  }
};

int RunRealDialogTests(int argc, char** argv) {
  TRealDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "real_dialogs_test.moc"
