#include "ui/dialog_presenter.h"

#include "ui/system_beep.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

namespace {

// The engine separates a message from its number with a carriage return; a
// Qt label breaks lines only at a line feed.
QString DisplayText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// The least width of a box: its caption must show whole in the title bar
// beside the system's buttons, and a short text must not squeeze the box
// into a square where the caption reads "E...".
constexpr int LeastBoxWidth = 280;
constexpr int TitleBarButtons = 120;

void KeepWideEnough(QMessageBox& box, const QString& caption) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const int width = std::max(LeastBoxWidth, QFontMetrics(box.font()).horizontalAdvance(caption) + TitleBarButtons);
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                grid->columnCount());
}

void ShowCritical(QWidget* parent, const QString& caption, const QString& text, QMessageBox::StandardButton button,
                  const QString& reason = {}) {
  QMessageBox box(QMessageBox::Critical, caption, DisplayText(text), button, parent);
  if (!reason.isEmpty()) box.setInformativeText(DisplayText(reason));
  if (parent) box.setFont(parent->font());
  // A message names files and commands that the user copies rather than
  // types again.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  KeepWideEnough(box, caption);
  box.exec();
}

}  // namespace

QString DefaultReportText(const QString& errorText) {
  if (!errorText.isEmpty() && errorText.back() > QLatin1Char('.')) return errorText + QLatin1Char('.');
  return errorText;
}

void TQtDialogPresenter::Beep() { SystemBeep(); }

void TQtDialogPresenter::ErrorBox(QWidget* parent, const QString& caption, const QString& text, const QString& hint) {
  // The window speaks English; the button is Qt's own "Cancel".
  ShowCritical(parent, caption, text, QMessageBox::Cancel, hint);
}

void TQtDialogPresenter::DefaultErrorReport(QWidget* parent, const QString& title, const QString& text,
                                            const QString& reason) {
  ShowCritical(parent, title, text, QMessageBox::Ok, reason);
}

std::optional<QString> TQtDialogPresenter::OpenObjectFile(QWidget* parent, const QString& initialName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name of a missing file is accepted: the update checks the name.
  dialog.setFileMode(QFileDialog::AnyFile);
  // The update tells the two kinds apart by their content, not by the name,
  // so the first filter shows both.
  dialog.setNameFilters({QStringLiteral("Program Files (*.obj *.hex *.ihx)"), QStringLiteral("Object Files (*.obj)"),
                         QStringLiteral("Intel HEX Files (*.hex *.ihx)"), QStringLiteral("All files (*.*)")});
  if (!initialName.isEmpty()) dialog.selectFile(initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

std::optional<TOptionsChoice> TQtDialogPresenter::EditOptions(QWidget* parent, const TOptionsChoice& choice,
                                                              const TFtdiOffer& offer) {
  TOptionsDialog dialog(choice, offer, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}
