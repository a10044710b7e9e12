#pragma once
// Answers the window's dialogs without a person and remembers what they
// showed, in order. A hook can act while a box is "open", as a user could
// while the update waits in its error box.

#include "ui/dialog_presenter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct TShownBox {
  QString Caption;
  QString Text;
  QString Reason;  // the default report's line under the text
};

class TRecordingPresenter final : public TDialogPresenter {
public:
  void Beep() override { Events << QStringLiteral("beep"); }

  void ErrorBox(QWidget*, const QString& caption, const QString& text) override {
    Events << QStringLiteral("error box");
    ErrorBoxes.push_back({caption, text, {}});
    if (WhileErrorBoxOpen) WhileErrorBoxOpen();
  }

  void DefaultErrorReport(QWidget*, const QString& title, const QString& text, const QString& reason) override {
    Events << QStringLiteral("report");
    Reports.push_back({title, text, reason});
  }

  std::optional<QString> OpenObjectFile(QWidget*, const QString& initialName) override {
    Events << QStringLiteral("file dialog");
    FileDialogInitialNames << initialName;
    return FileAnswer;
  }

  QStringList Events;
  std::vector<TShownBox> ErrorBoxes;
  std::vector<TShownBox> Reports;
  QStringList FileDialogInitialNames;
  std::optional<QString> FileAnswer;  // nothing: the user cancels
  std::function<void()> WhileErrorBoxOpen;
};
