#include "ui/dialog_presenter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

// The engine separates a message from its number with a carriage return; a
// Qt label breaks lines only at a line feed.
QString DisplayText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

void ShowCritical(QWidget* parent, const QString& caption, const QString& text,
                  QMessageBox::StandardButton button, const QString& buttonText, const QString& reason = {}) {
  QMessageBox box(QMessageBox::Critical, caption, DisplayText(text), button, parent);
  if (!reason.isEmpty()) box.setInformativeText(reason);
  if (!buttonText.isEmpty()) box.button(button)->setText(buttonText);
  if (parent) box.setFont(parent->font());
  box.exec();
}

}  // namespace

QString DefaultReportText(const QString& errorText) {
  if (!errorText.isEmpty() && errorText.back() > QLatin1Char('.')) return errorText + QLatin1Char('.');
  return errorText;
}

void TQtDialogPresenter::Beep() {
#if defined(_WIN32)
  // The sound of an exclamation-type message box, which the user's sound
  // scheme may set apart; Qt's beep would give the default one.
  ::MessageBeep(MB_ICONEXCLAMATION);
#else
  QApplication::beep();
#endif
}

void TQtDialogPresenter::ErrorBox(QWidget* parent, const QString& caption, const QString& text) {
  ShowCritical(parent, caption, text, QMessageBox::Cancel, QStringLiteral("Abbrechen"));
}

void TQtDialogPresenter::DefaultErrorReport(QWidget* parent, const QString& title, const QString& text,
                                            const QString& reason) {
  ShowCritical(parent, title, text, QMessageBox::Ok, QString(), reason);
}

std::optional<QString> TQtDialogPresenter::OpenObjectFile(QWidget* parent, const QString& initialName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name of a missing file is accepted: the update checks the name.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The update tells the two kinds apart by their content, not by the name.
  dialog.setNameFilters({QStringLiteral("Object Files (*.obj)"), QStringLiteral("Intel HEX Files (*.hex *.ihx)")});
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}
