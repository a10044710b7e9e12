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
  QString Reason;  // the default report's line under the text, the error box's hint
};

class TRecordingPresenter final : public TDialogPresenter {
public:
  void Beep() override { Events << QStringLiteral("beep"); }

  void ErrorBox(QWidget*, const QString& caption, const QString& text, const QString& hint) override {
    Events << QStringLiteral("error box");
    ErrorBoxes.push_back({caption, text, hint});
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

  std::optional<TOptionsChoice> EditOptions(QWidget*, const TOptionsChoice& choice, const TFtdiOffer& offer) override {
    Events << QStringLiteral("options");
    OptionsShown.push_back(choice);
    OffersShown.push_back(offer);
    return OptionsAnswer;
  }

  QStringList Events;
  std::vector<TOptionsChoice> OptionsShown;
  std::vector<TFtdiOffer> OffersShown;
  std::optional<TOptionsChoice> OptionsAnswer;  // nothing: the user cancels
  std::vector<TShownBox> ErrorBoxes;
  std::vector<TShownBox> Reports;
  QStringList FileDialogInitialNames;
  std::optional<QString> FileAnswer;  // nothing: the user cancels
  std::function<void()> WhileErrorBoxOpen;
};
