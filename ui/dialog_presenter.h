#pragma once
// Every dialog of the window goes through one presenter, so that the window
// tests can answer them without a person. TQtDialogPresenter shows the real
// Qt boxes.

#include "ui/options_dialog.h"

#include <QString>

#include <optional>

class QWidget;

class TDialogPresenter {
public:
  virtual ~TDialogPresenter() = default;

  // The exclamation beep that comes before the error box.
  virtual void Beep() = 0;
  // Modal box with the error icon and one "Cancel" button, centred over
  // `parent` and wide enough for its caption; `hint`, when not empty, says
  // under the text what to check. Returns once the user has closed it.
  virtual void ErrorBox(QWidget* parent, const QString& caption, const QString& text, const QString& hint) = 0;
  // What the toolkit shows for an error that left a handler: a modal box with
  // the stop icon and one OK button, captioned with the application title.
  // `text` is already in its final form (see DefaultReportText); `reason`,
  // when not empty, is the system's word for it, shown under the text in the
  // same box.
  virtual void DefaultErrorReport(QWidget* parent, const QString& title, const QString& text,
                                  const QString& reason) = 0;
  // The file-open dialog for object files, starting at `initialName`. The
  // chosen file's full path with the system's separators, or nothing when
  // the user cancels.
  virtual std::optional<QString> OpenObjectFile(QWidget* parent, const QString& initialName) = 0;
  // "Options...": the choice as the user left it with OK, or nothing when
  // the user cancels.
  virtual std::optional<TOptionsChoice> EditOptions(QWidget* parent, const TOptionsChoice& choice,
                                                    const TFtdiOffer& offer) = 0;
};

// The error's text as the default report shows it: a full stop is added only
// when the last character sorts after ".", so "... (win error code: 5)" stays
// as it is.
QString DefaultReportText(const QString& errorText);

class TQtDialogPresenter final : public TDialogPresenter {
public:
  void Beep() override;
  void ErrorBox(QWidget* parent, const QString& caption, const QString& text, const QString& hint) override;
  void DefaultErrorReport(QWidget* parent, const QString& title, const QString& text, const QString& reason) override;
  std::optional<QString> OpenObjectFile(QWidget* parent, const QString& initialName) override;
  std::optional<TOptionsChoice> EditOptions(QWidget* parent, const TOptionsChoice& choice,
                                            const TFtdiOffer& offer) override;
};
