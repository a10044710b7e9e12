#pragma once
// What the engine shows in the main window: its displays, its log, its
// error box and its message pump, and the program file it names. The window
// implements it; tests use a recording fake. The serial port is the
// window's too, but the engine never reaches it through here: whoever
// builds a link hands it the port (links/make_link.h).

#include "engine/fuse_report.h"
#include "engine/outcome.h"
#include "engine/outcome_words.h"
#include "engine/stop_requested.h"

#include <string>

class TWindowServices {
public:
  virtual ~TWindowServices() = default;

  virtual void SetStatusText(const std::string& text) = 0;  // panel 0 of sBar
  virtual void SetGaugeMax(int maxValue) = 0;               // WrGauge, minimum 0
  virtual void SetGaugeProgress(int position) = 0;
  // What the gauge's positions count from here to the next status text
  // (words until then): a display that shows the numbers names them. The
  // window shows a percentage only.
  virtual void SetGaugeUnit(const std::string& /*unit*/) {}
  virtual void SetGaugeVisible(bool visible) = 0;
  virtual void SetCtypeText(const std::string& text) = 0;  // PanCtype
  virtual void SetFSizeText(const std::string& text) = 0;  // PanFSize
  virtual void AppendLog(const std::string& line) = 0;     // Memo1
  virtual std::string ProgFileName() const = 0;            // EdProgFile, unchanged
  // An ATmega part's fuses as read, and the warning about its
  // compatibility fuse: into the log, and where the window can show them,
  // by the controller's name.
  virtual void ShowFuses(const TFuseReport& fuses) {
    AppendLog(fuses.Line);
    if (!fuses.Warning.empty()) ShowWarning(fuses.Warning);
  }
  // Something the run goes on with but the user must hear of, as a whole
  // sentence: every warning the engine gives passes here, so that a caller
  // that keeps them (the command line's result) is told of each one.
  virtual void ShowWarning(const std::string& warning) { AppendLog(warning); }
  // What the erase and the flash's write are expected to take, told just
  // before the erase, as a whole line ("Expected time: about 20 minutes
  // over this port"), and advice on a faster link when there is one. Not a
  // log line: the log holds what the controller answered.
  virtual void ShowExpectedTime(const std::string& /*line*/) {}
  virtual void ProcessMessages() = 0;  // pump pending messages once

  // The error box's two platform steps: the exclamation beep, and a modal box
  // with the error icon and one Cancel button that returns once closed.
  virtual void MessageBeep() = 0;
  virtual void ShowErrorMessage(const std::string& caption, const std::string& text) = 0;
  // The update's error box for an outcome. A window that knows what to
  // check for an outcome overrides it to say so under the given text.
  virtual void ShowOutcomeBox(const TOutcome& outcome) {
    MessageBeep();
    ShowErrorMessage("Error", OutcomeMessage(outcome));
  }
};
