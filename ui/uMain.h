#pragma once
// TMain: the tool's only window. It owns every control and the update
// session (with the serial port component Cport), prepares the two pages,
// keeps the settings file, and shows what the session tells of a run as its
// observer.

#include "comport/com_port.h"
#include "engine/links/link.h"
#include "engine/procedures/update_options.h"
#include "engine/run_observer.h"
#include "engine/session/update_session.h"
#include "ui/link_choice.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class TBitBangAdapter;
class TBupdate;
class TDeviceBackend;
class TDialogPresenter;
class TGauge;
class TLed;
class TSpeedButton;
class TTiming;

class TMain final : public QWidget, public TRunObserver {
  Q_OBJECT

public:
  static constexpr int ClientWidth = 336;
  static constexpr int ClientHeight = 231;
  static constexpr int StartupDelayMs = 100;
  static constexpr int CloseWaitMs = 200;
  static constexpr int PageIoTest = 0;
  static constexpr int PageBiosUpdate = 1;

  TMain(TDeviceBackend& backend, TTiming& timing, std::filesystem::path settingsPath, TDialogPresenter& presenter,
        QWidget* parent = nullptr);
  ~TMain() override;
  TMain(const TMain&) = delete;
  TMain& operator=(const TMain&) = delete;

  static QString AppTitle();  // "KARVEN/2001 TOOL v1.1"

  TBupdate& Engine() { return Session_.Engine(); }
  // The session's port; each update's link drives it.
  TComPort& Cport() { return Cport_; }
  // The FTDI adapter access the bit-bang link uses; none by default, and
  // then that link refuses every port.
  void SetFtdiAdapter(TBitBangAdapter* adapter) { Session_.SetFtdiAdapter(adapter); }
  // Which ports the window's port box holds: the command that writes a kept
  // EEPROM back must reach the same board, or say that none does.
  void SetPortSet(TPortSet ports) { Ports_ = ports; }
  // The folder that lists the EEPROM copies waiting on every port: the
  // user's own (UserCopyIndex()) unless a test gives another.
  void SetCopyIndex(std::string folder) { CopyIndex_ = std::move(folder); }
  // The link the next update uses, from the settings file.
  TLinkKind LinkKind() const { return Session_.LinkKind(); }
  // What the next update is asked for, from the settings, "Options..." and
  // the port box: built here, once per update, and passed to it.
  TUpdateOptions UpdateOptions() const;
  const std::filesystem::path& SettingsPath() const { return SettingsPath_; }
  // 0 "I/O Test", 1 "Bios-Update", -1 when the stored page named neither.
  int ActivePageIndex() const;
  QString StatusText() const;
  bool Updating() const { return Updating_; }
  bool StartupDone() const { return StartupRan_; }

  // TRunObserver
  void ProgressBegins() override;
  void StepBegins(const std::string& step) override;
  void ProgressMaximum(int maximum) override;
  void ProgressUnit(TProgressUnit unit) override { GaugeUnit_ = unit; }
  void ProgressAt(int position) override;
  void ControllerIdentified(const TCpuType& cpu) override;
  void ProgramSize(std::int32_t words) override;
  void LogLine(const std::string& line) override;
  void FusesRead(const TFuseReport& fuses) override;
  void EepromState(const std::string& line) override;
  void ExpectedTime(const TExpectedTime& expected) override;
  void Pump() override;
  void Failed(const TOutcome& outcome) override;
  void Finished() override;

  // Handlers, named after the control and the event they serve.
  void Startup();
  void PgCtrlChange();
  void cbPortChange();
  void ButQuitClick();
  void ButFileClick();
  void ButWrite1Click();
  void ButOptionsClick();
  // Esc or "Cancel" while an update runs: it stops before the next word.
  void ButStopClick();
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void CportOpen();
  void CportClose();
  void ButDTRClick();
  void ButRTSClick();
  void ButTXClick();
  void CportRLSDChange(bool onOff);
  void CportDSRChange(bool onOff);
  void CportCTSChange(bool onOff);

  // Controls, by the names the rest of the tool knows them by.
  QTabWidget* PgCtrl = nullptr;
  QWidget* sCtl = nullptr;
  QWidget* UpBios = nullptr;
  QComboBox* cbPort = nullptr;
  TLed* ConLed = nullptr;
  QPushButton* ButQuit = nullptr;
  QStatusBar* sBar = nullptr;
  QTimer* Timer1 = nullptr;
  // "I/O Test"
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  TSpeedButton* ButDTR = nullptr;
  TSpeedButton* ButRTS = nullptr;
  TSpeedButton* ButTX = nullptr;
  QLabel* panDCD = nullptr;
  QLabel* panDSR = nullptr;
  QLabel* panCTS = nullptr;
  // "Bios-Update"
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* FilesizeLabel = nullptr;
  QLineEdit* EdProgFile = nullptr;
  QPushButton* ButFile = nullptr;
  QLabel* PanCtype = nullptr;
  QLabel* PanFSize = nullptr;
  TGauge* WrGauge = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* ButWrite1 = nullptr;
  QPushButton* ButOptions = nullptr;
  QPushButton* ButStop = nullptr;  // "Cancel", in the place of "Update" while it runs
  QLabel* LabProgress = nullptr;   // words and time left, over the gauge on the right
  QLabel* LabEeprom = nullptr;     // what became of the EEPROM, over the gauge on the left

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SetStatusText(const std::string& text);  // panel 0 of sBar
  void SetGaugeVisible(bool visible);
  void SetGaugeProgress(int position);
  void SetCtypeText(const std::string& text);
  // Empties PanCtype and PanFSize, hides the gauge and sets it to 0: the
  // window as it stands before an update and after one it saw through.
  void ResetDisplays();
  // Pumps pending messages once; throws TStopRequested for a stop asked
  // during the update.
  void ProcessMessages();
  void FormCreate();
  void BuildWindow();
  void BuildIoTestPage();
  void BuildBiosUpdatePage();
  void WireCport();
  void FitPortBox();
  void FormClose();
  void RunUpdateGuarded();
  void EnterIoTestPage();
  void SetUpdateLock(bool locked);
  void ShowUpdateEnd(const TOutcome& outcome, int wordsWritten);
  // The switches as read or chosen, and the session's link made from them.
  void SetLinkSwitches(TLinkSwitches switches);
  void ForgetLastRun();
  void ShowOverGauge(const QString& text, const QString& tip = {});
  bool DropFile(QEvent* event);
  void ReportError(const std::exception& error);
  // Runs a handler's body; a port error ends it and is shown as the toolkit
  // would show an error that left a handler.
  template <class F>
  void Guarded(F&& body);
  bool InputIgnored() const;
  QString PortBoxName() const;
  void OnPageTabChanged();
  void OnPageTabClicked(int index);
  void OnPortBoxChanged();
  void ShowNoPage(bool none);
  bool IsFirstKeyDelivery(QObject* watched, QEvent* event);

  // Tells this window of its runs: it only keeps a reference to it.
  TUpdateSession Session_;
  TComPort& Cport_ = Session_.Port();
  TDeviceBackend& Backend_;
  TTiming& Timing_;
  std::filesystem::path SettingsPath_;
  TDialogPresenter& Presenter_;
  QLabel* StatusPanel_ = nullptr;  // panel 0 of sBar

  bool StartupRan_ = false;    // Startup has begun: updates may run from now on
  bool SettingsRead_ = false;  // only then are they written back at close
  bool Updating_ = false;
  bool StopAsked_ = false;  // Esc or Cancel during the update
  std::int64_t GaugeStartMicros_ = 0;
  int PortBusy_ = 0;                // an opening or closing is pumping messages
  bool NoPage_ = false;             // stored page was neither 0 nor 1
  int ShownPage_ = PageBiosUpdate;  // to undo a page pick that must be ignored
  int ShownPort_ = -1;              // likewise for the port box
  QString OpenedPortName_;          // the name the open notice showed
  QString FuseOff_;                 // "Fuse S8515C off" over the gauge for this run, or empty
  QString FuseWarning_;             // the whole warning behind it
  QPointer<QWidget> FocusBeforeUpdate_;

  // What the gauge counts in this step.
  TProgressUnit GaugeUnit_ = TProgressUnit::Words;
  // The gauge's last position of this update: the words written when it
  // stops.
  int GaugeReached_ = 0;

  // A key event travels from the focused control up to the window; the
  // filter acts on its first stop only.
  const QEvent* LastKeyEvent_ = nullptr;
  QPointer<QObject> LastKeyReceiver_;

  // The switches as read (or chosen under "Options..."), so that writing
  // the settings keeps them.
  bool KeepEepromSetting_ = false;
  TLinkSwitches LinkSwitches_;
  // "Options...": the loss of a locked controller's EEPROM accepted for the
  // next update only; never stored.
  bool AcceptLossOnce_ = false;
  TPortSet Ports_ = TPortSet::System;
  std::string CopyIndex_;
};
