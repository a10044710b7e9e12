#include "ui/uMain.h"

#include "comport/ecomport.h"
#include "engine/bupdate.h"
#include "engine/controller_table.h"
#include "engine/files/copy_index.h"
#include "engine/outcome_words.h"
#include "engine/procedures/eeprom_keep.h"
#include "engine/procedures/update_estimate.h"
#include "engine/stop_requested.h"
#include "ftdi/bitbang_adapter.h"
#include "timing/timing.h"
#include "ui/dialog_presenter.h"
#include "ui/file_drop.h"
#include "ui/gauge.h"
#include "ui/led.h"
#include "ui/outcome_hint.h"
#include "ui/port_error_text.h"
#include "ui/progress_line.h"
#include "ui/settings_file.h"
#include "ui/speed_button.h"
#include "ui/window_look.h"
#include "karven_version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <QDir>
#include <QMimeData>

#include <algorithm>
#include <optional>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int PortBoxLeft = 12;
constexpr int PortBoxWidth = 57;  // the least; wider where the names need it

// Counts an opening or closing that is pumping messages, for as long as the
// pump runs.
class TBusyScope {
public:
  explicit TBusyScope(int& counter) : Counter_(counter) { ++Counter_; }
  ~TBusyScope() { --Counter_; }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

private:
  int& Counter_;
};

QString FromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TMain::TMain(TDeviceBackend& backend, TTiming& timing, std::filesystem::path settingsPath, TDialogPresenter& presenter,
             QWidget* parent)
    : QWidget(parent),
      Session_(backend, timing, *this),
      Backend_(backend),
      Timing_(timing),
      SettingsPath_(std::move(settingsPath)),
      Presenter_(presenter),
      CopyIndex_(UserCopyIndex()) {
  BuildWindow();
  WireCport();
  FormCreate();
}

TMain::~TMain() { qApp->removeEventFilter(this); }

QString TMain::AppTitle() { return QStringLiteral("KARVEN/2001 TOOL v" KARVEN_VERSION); }

void TMain::FormCreate() {
  // The title is the window's caption and the default report's; it is not
  // made Qt's display name, which the window system would append to the
  // caption of every box ("Error" must read "Error").
  setWindowTitle(AppTitle());
  Timer1->start();
}

// ---------------------------------------------------------------- building

void TMain::BuildWindow() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(ClientWidth, ClientHeight);
  setFont(WindowFont());

  PgCtrl = new QTabWidget(this);
  PgCtrl->setObjectName(QStringLiteral("PgCtrl"));
  PgCtrl->setGeometry(0, 0, ClientWidth, 180);
  PgCtrl->setTabPosition(QTabWidget::North);
  sCtl = new QWidget;
  sCtl->setObjectName(QStringLiteral("sCtl"));
  UpBios = new QWidget;
  UpBios->setObjectName(QStringLiteral("UpBios"));
  PgCtrl->addTab(sCtl, QStringLiteral("I/O Test"));
  PgCtrl->addTab(UpBios, QStringLiteral("Bios-Update"));
  PgCtrl->setCurrentIndex(PageBiosUpdate);
  BuildIoTestPage();
  BuildBiosUpdatePage();

  cbPort = new QComboBox(this);
  cbPort->setObjectName(QStringLiteral("cbPort"));
  cbPort->setEditable(false);  // entries are chosen, never typed
  cbPort->setPlaceholderText(QStringLiteral("cbPort"));
  cbPort->setGeometry(PortBoxLeft, 186, PortBoxWidth, 21);
  // Its width follows the widest listed name (FitPortBox).
  cbPort->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  ConLed = new TLed(this);
  ConLed->setObjectName(QStringLiteral("ConLed"));
  ConLed->setGeometry(72, 188, 16, 16);

  ButQuit = new QPushButton(QStringLiteral("Quit"), this);
  ButQuit->setObjectName(QStringLiteral("ButQuit"));
  ButQuit->setGeometry(272, 185, 59, 25);

  sBar = new QStatusBar(this);
  sBar->setObjectName(QStringLiteral("sBar"));
  sBar->setSizeGripEnabled(false);
  sBar->setGeometry(0, 212, ClientWidth, 19);
  StatusPanel_ = new QLabel(sBar);
  StatusPanel_->setObjectName(QStringLiteral("sBarPanel0"));
  StatusPanel_->setFont(BoldOf(font()));
  StatusPanel_->setFixedWidth(200);
  sBar->addWidget(StatusPanel_);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(StartupDelayMs);

  connect(Timer1, &QTimer::timeout, this, [this] { Startup(); });
  connect(PgCtrl, &QTabWidget::currentChanged, this, [this] { OnPageTabChanged(); });
  connect(PgCtrl, &QTabWidget::tabBarClicked, this, [this](int index) { OnPageTabClicked(index); });
  connect(cbPort, &QComboBox::currentIndexChanged, this, [this] { OnPortBoxChanged(); });
  connect(ButQuit, &QPushButton::clicked, this, [this] { ButQuitClick(); });
  connect(ButFile, &QPushButton::clicked, this, [this] { ButFileClick(); });
  connect(ButWrite1, &QPushButton::clicked, this, [this] { ButWrite1Click(); });
  connect(ButOptions, &QPushButton::clicked, this, [this] { ButOptionsClick(); });
  connect(ButStop, &QPushButton::clicked, this, [this] { ButStopClick(); });
  // Another file or port: what the last run showed is about another one.
  connect(EdProgFile, &QLineEdit::textChanged, this, [this] {
    if (!Updating_) ForgetLastRun();
  });
  setAcceptDrops(true);
  connect(ButDTR, &QAbstractButton::clicked, this, [this] { ButDTRClick(); });
  connect(ButRTS, &QAbstractButton::clicked, this, [this] { ButRTSClick(); });
  connect(ButTX, &QAbstractButton::clicked, this, [this] { ButTXClick(); });

  // F12 must reach FormKeyDown whichever control has the focus.
  qApp->installEventFilter(this);
}

void TMain::BuildIoTestPage() {
  const QFont bold = BoldOf(font());
  Label7 = MakeLabel(sCtl, "Label7", "OUTPUT", {24, 8, 105, 17}, Qt::AlignCenter, bold);
  SetBackground(Label7, QColor(255, 128, 128));
  Label8 = MakeLabel(sCtl, "Label8", "INPUT", {198, 8, 105, 17}, Qt::AlignCenter, bold);
  SetBackground(Label8, QColor(0, 159, 236));

  const QColor maroon(128, 0, 0);
  const QColor navy(0, 0, 128);
  auto outputRow = [&](const char* name, const char* labelName, const char* caption, int top, QLabel*& label) {
    auto* button = new TSpeedButton(sCtl);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(24, top, 23, 22);
    label = MakeLabel(sCtl, labelName, caption, {56, top + 5, 81, 13}, Qt::AlignLeft | Qt::AlignVCenter, bold);
    SetTextColor(label, maroon);
    return button;
  };
  ButDTR = outputRow("ButDTR", "Label1", "DTR (Pin 4)", 32, Label1);
  ButRTS = outputRow("ButRTS", "Label2", "RTS (Pin 7)", 64, Label2);
  ButTX = outputRow("ButTX", "Label3", "TX (Pin 3)", 96, Label3);

  auto inputRow = [&](const char* name, const char* labelName, const char* caption, int top, QLabel*& label) {
    label = MakeLabel(sCtl, labelName, caption, {192, top + 5, 81, 13}, Qt::AlignRight | Qt::AlignVCenter, bold);
    SetTextColor(label, navy);
    return MakeInputPanel(sCtl, name, {280, top, 23, 23});
  };
  panDCD = inputRow("panDCD", "Label4", "DCD (Pin 1)", 32, Label4);
  panDSR = inputRow("panDSR", "Label5", "DSR (Pin 6)", 64, Label5);
  panCTS = inputRow("panCTS", "Label6", "CTS (Pin 8)", 96, Label6);
  QWidget::setTabOrder(ButDTR, ButRTS);
  QWidget::setTabOrder(ButRTS, ButTX);
}

void TMain::BuildBiosUpdatePage() {
  const QFont bold = BoldOf(font());
  Label10 = MakeLabel(UpBios, "Label10", "Filename", {8, 0, 60, 13}, Qt::AlignLeft | Qt::AlignVCenter, font());

  EdProgFile = new QLineEdit(UpBios);
  EdProgFile->setObjectName(QStringLiteral("EdProgFile"));
  EdProgFile->setGeometry(8, 16, 281, 21);
  SetBaseColor(EdProgFile, QColor(255, 255, 225));

  ButFile = new QPushButton(QStringLiteral("..."), UpBios);
  ButFile->setObjectName(QStringLiteral("ButFile"));
  ButFile->setGeometry(296, 16, 21, 21);

  Label9 = MakeLabel(UpBios, "Label9", "Controller-Type", {16, 48, 81, 13}, Qt::AlignCenter, font());
  PanCtype = MakeValuePanel(UpBios, "PanCtype", {16, 64, 81, 18}, QColor(66, 193, 255), bold);
  FilesizeLabel = MakeLabel(UpBios, "FilesizeLabel", "Filesize", {208, 48, 97, 13}, Qt::AlignCenter, font());
  PanFSize = MakeValuePanel(UpBios, "PanFSize", {208, 64, 97, 18}, QColor(254, 211, 197), bold);

  WrGauge = new TGauge(UpBios);
  WrGauge->setObjectName(QStringLiteral("WrGauge"));
  WrGauge->setGeometry(16, 96, 289, 18);
  WrGauge->SetProgress(0);
  WrGauge->hide();
  // The row between the panels and the gauge: the EEPROM's line on the
  // left, the progress on the right; the page has no room under "Update".
  LabProgress = MakeLabel(UpBios, "LabProgress", "", {16, 83, 289, 13}, Qt::AlignRight | Qt::AlignVCenter, font());
  LabProgress->hide();

  // Between the two panels, where the page has room: found without the
  // README, out of the way of the update's own controls.
  ButOptions = new QPushButton(QStringLiteral("Options..."), UpBios);
  ButOptions->setObjectName(QStringLiteral("ButOptions"));
  ButOptions->setGeometry(108, 60, 89, 23);

  Memo1 = new QPlainTextEdit(UpBios);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setGeometry(8, 96, 185, 89);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setPlainText(QStringLiteral("Memo1"));
  Memo1->hide();

  ButWrite1 = new QPushButton(QStringLiteral("Update"), UpBios);
  ButWrite1->setObjectName(QStringLiteral("ButWrite1"));
  ButWrite1->setGeometry(16, 120, 289, 25);
  ButStop = new QPushButton(QStringLiteral("Cancel"), UpBios);
  ButStop->setObjectName(QStringLiteral("ButStop"));
  ButStop->setGeometry(ButWrite1->geometry());
  ButStop->setToolTip(QStringLiteral("Stop the update before the next word (Esc)"));
  ButStop->hide();
  LabEeprom = MakeLabel(UpBios, "LabEeprom", "", {16, 83, 289, 13}, Qt::AlignLeft | Qt::AlignVCenter, BoldOf(font()));

  QWidget::setTabOrder(EdProgFile, ButFile);
  QWidget::setTabOrder(ButFile, ButOptions);
  QWidget::setTabOrder(ButOptions, ButWrite1);
  QWidget::setTabOrder(ButWrite1, Memo1);
}

void TMain::FitPortBox() {
  // A port name cut short ("COM]" for "COM1") sends the technician to the
  // wrong connector. The box grows to the right into the free space up to
  // "Quit" where its names need it, and the LED keeps its place beside it.
  constexpr int ledGap = 3;
  const int widest = ButQuit->x() - ledGap - ConLed->width() - ledGap - PortBoxLeft;
  const int width = std::clamp(cbPort->sizeHint().width(), PortBoxWidth, widest);
  cbPort->setGeometry(PortBoxLeft, cbPort->y(), width, cbPort->height());
  ConLed->move(cbPort->geometry().right() + 1 + ledGap, ConLed->y());
}

void TMain::WireCport() {
  Cport_.OnAfterOpen = [this] { CportOpen(); };
  Cport_.OnAfterClose = [this] { CportClose(); };
  Cport_.OnCTSChange = [this](bool on) { CportCTSChange(on); };
  Cport_.OnDSRChange = [this](bool on) { CportDSRChange(on); };
  Cport_.OnRLSDChange = [this](bool on) { CportRLSDChange(on); };
  // Called on the component's watcher thread: queue the notification for the
  // window's thread and return at once, since closing joins that thread. A
  // port error met there is reported like any other handler's.
  Cport_.SetDispatcher([this](std::function<void()> notification) {
    QMetaObject::invokeMethod(
        this,
        [this, notification = std::move(notification)] {
          try {
            notification();
          } catch (const std::exception& error) {
            ReportError(error);
          }
        },
        Qt::QueuedConnection);
  });
}

// ---------------------------------------------------------------- helpers

void TMain::ReportError(const std::exception& error) {
  // The port's errors keep their given text; the system's reason and the
  // backend's hint go under it, so that nobody has to look the number up.
  const auto* portError = dynamic_cast<const EComPort*>(&error);
  QString reason = portError ? QString::fromStdString(portError->Reason()) : QString();
  // A line switched with no port open: the number says only that.
  if (portError && !Cport_.Connected() && portError->Text() != ComPortText::OpenFailed)
    reason += QStringLiteral("\nNo port is open: choose one in the box at the bottom left.");
  const QString text = portError ? PortErrorText(*portError) : QString::fromUtf8(error.what());
  Presenter_.DefaultErrorReport(this, AppTitle(), DefaultReportText(text), reason);
}

template <class F>
void TMain::Guarded(F&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    ReportError(error);
  }
}

QString TMain::PortBoxName() const { return cbPort->currentIndex() < 0 ? QString() : cbPort->currentText(); }

int TMain::ActivePageIndex() const { return NoPage_ ? -1 : PgCtrl->currentIndex(); }

QString TMain::StatusText() const { return StatusPanel_->text(); }

bool TMain::InputIgnored() const { return Updating_ || PortBusy_ > 0; }

void TMain::ShowNoPage(bool none) {
  NoPage_ = none;
  if (QWidget* page = PgCtrl->currentWidget()) page->setVisible(!none);
}

void TMain::SetUpdateLock(bool locked) {
  Updating_ = locked;
  // Disabling the focused "Update" would move the focus on for good; it
  // comes back once the update is over.
  if (locked) FocusBeforeUpdate_ = focusWidget();
  if (auto* tabs = PgCtrl->findChild<QTabBar*>()) tabs->setEnabled(!locked);
  for (QWidget* control : std::initializer_list<QWidget*>{cbPort, ButFile, ButQuit, ButWrite1, ButOptions})
    control->setEnabled(!locked);
  // "Cancel" stands where "Update" was pressed, for as long as it runs.
  ButWrite1->setVisible(!locked);
  ButStop->setVisible(locked);
  StopAsked_ = false;
  // The update reads the file name more than once: a key typed meanwhile
  // would load another file than the one it checked.
  EdProgFile->setReadOnly(locked);
  if (!locked && FocusBeforeUpdate_) FocusBeforeUpdate_->setFocus();
}

// ---------------------------------------------------------------- what a run tells

void TMain::SetStatusText(const std::string& text) {
  StatusPanel_->setText(FromStd(text));
  // The engine sleeps without pumping right after some texts; show them now.
  StatusPanel_->repaint();
}

void TMain::StepBegins(const std::string& step) {
  // A step counts words unless it says otherwise.
  GaugeUnit_ = TProgressUnit::Words;
  SetStatusText(step);
}

void TMain::ProgressMaximum(int maximum) {
  WrGauge->SetMaxValue(maximum);
  GaugeStartMicros_ = Timing_.NowMicros();
}

void TMain::ProgressAt(int position) {
  GaugeReached_ = position;
  SetGaugeProgress(position);
}

void TMain::SetGaugeProgress(int position) {
  WrGauge->SetProgress(position);
  if (!WrGauge->isVisible()) return;
  // The gauge's maximum is the last word or byte.
  const bool words = GaugeUnit_ == TProgressUnit::Words;
  LabProgress->setText(ProgressLineText(position, WrGauge->MaxValue() + 1,
                                        words ? QStringLiteral("words") : QStringLiteral("bytes"),
                                        Timing_.NowMicros() - GaugeStartMicros_));
  LabProgress->repaint();
}

void TMain::ProgressBegins() { SetGaugeVisible(true); }

void TMain::SetGaugeVisible(bool visible) {
  WrGauge->setVisible(visible);
  LabProgress->setVisible(visible);
  if (!visible) LabProgress->clear();
}
void TMain::ControllerIdentified(const TCpuType& cpu) { SetCtypeText(std::string(cpu.Name)); }
void TMain::SetCtypeText(const std::string& text) {
  PanCtype->setText(FromStd(text));
  // The fuses shown there belong to the controller named there.
  if (text.empty()) PanCtype->setToolTip({});
}
void TMain::ProgramSize(std::int32_t words) { PanFSize->setText(QStringLiteral("%1 Words").arg(words)); }
void TMain::ResetDisplays() {
  SetCtypeText("");
  SetGaugeVisible(false);
  SetGaugeProgress(0);
  PanFSize->setText({});
}
void TMain::Finished() { ResetDisplays(); }
void TMain::LogLine(const std::string& line) { Memo1->appendPlainText(FromStd(line)); }
// The memo is hidden; what became of the EEPROM is shown over the gauge,
// the saved file's name once the progress has gone (ShowUpdateEnd).
void TMain::EepromState(const std::string& line) {
  LogLine(line);
  ShowOverGauge(FromStd(line));
}
// On the gauge, where the technician looks while the update runs, without
// taking the place of the EEPROM's state over it; not in the memo, which
// holds what the controller answered. The advice on a faster link, when
// there is one, is what the tooltip keeps.
void TMain::ExpectedTime(const TExpectedTime& expected) {
  WrGauge->setToolTip(FromStd(ExpectedTimeLines(expected).back()));
}
// The fuses go with the controller's name. A compatibility fuse that is
// not programmed goes over the gauge too, where the technician looks while
// the update runs, in words short enough to leave the progress beside them
// (the EEPROM's lines go after them); the whole warning is its tooltip.
void TMain::FusesRead(const TFuseReport& fuses) {
  TRunObserver::FusesRead(fuses);
  PanCtype->setToolTip(FromStd(fuses.Warning.empty() ? fuses.Line : fuses.Line + "\n" + fuses.Warning));
  if (fuses.FuseOff.empty()) return;
  FuseOff_ = QStringLiteral("Fuse %1 off").arg(FromStd(fuses.FuseOff));
  FuseWarning_ = FromStd(fuses.Warning);
  ShowOverGauge({});
}
// The line over the gauge. A compatibility fuse that is off stays in
// front of what the EEPROM's state says there, and its warning in front of
// the tooltip: the warning would otherwise go as soon as the EEPROM was
// saved.
void TMain::ShowOverGauge(const QString& text, const QString& tip) {
  const auto joined = [](const QString& first, const QString& then, const QString& between) {
    return first.isEmpty() || then.isEmpty() ? first + then : first + between + then;
  };
  LabEeprom->setText(joined(FuseOff_, text, QStringLiteral("; ")));
  LabEeprom->setToolTip(joined(FuseWarning_, tip, QStringLiteral("\n")));
  LabEeprom->repaint();
}
void TMain::Pump() { ProcessMessages(); }
void TMain::ProcessMessages() {
  QCoreApplication::processEvents();
  // Not from inside an opening or closing of the port: the component is
  // between two states there.
  if (StopAsked_ && Updating_ && PortBusy_ == 0) {
    StopAsked_ = false;
    throw TStopRequested{};
  }
}

// The exclamation beep, then the modal box captioned "Error" with what to
// check under the outcome's own text.
void TMain::Failed(const TOutcome& outcome) {
  Presenter_.Beep();
  Presenter_.ErrorBox(this, QStringLiteral("Error"), FromStd(OutcomeMessage(outcome)),
                      OutcomeHint(outcome, EdProgFile->text().toStdString()));
}

// ---------------------------------------------------------------- start-up and pages

void TMain::Startup() {
  Timer1->stop();
  StartupRan_ = true;
  Guarded([this] {
    std::vector<std::string> names;
    EnumComPorts(Backend_, names);
    {
      const QSignalBlocker quiet(cbPort);
      for (const auto& name : names) cbPort->addItem(FromStd(name));
      cbPort->setPlaceholderText(QString());
    }
    FitPortBox();
    const TSettings settings = TSettingsFile(SettingsPath_).Read();
    {
      const QSignalBlocker quietPort(cbPort);
      const QSignalBlocker quietPages(PgCtrl);
      const bool listed = settings.ComPort >= 0 && settings.ComPort < cbPort->count();
      cbPort->setCurrentIndex(listed ? settings.ComPort : -1);
      const bool known = settings.Select == PageIoTest || settings.Select == PageBiosUpdate;
      if (known) PgCtrl->setCurrentIndex(settings.Select);
      ShowNoPage(!known);
      EdProgFile->setText(FromStd(settings.CpuProgFile));
    }
    KeepEepromSetting_ = settings.KeepEeprom;
    SetLinkSwitches({settings.FastLink, settings.FtdiLink});
    ShownPort_ = cbPort->currentIndex();
    ShownPage_ = PgCtrl->currentIndex();
    SettingsRead_ = true;
    PgCtrlChange();
  });
}

void TMain::PgCtrlChange() {
  Guarded([this] {
    if (Cport_.Connected()) Cport_.Close();
    Cport_.SetPort(PortBoxName().toStdString());
    SetStatusText({});
    switch (ActivePageIndex()) {
      case PageIoTest: EnterIoTestPage(); break;
      case PageBiosUpdate: ResetDisplays(); break;
      default: break;
    }
  });
}

void TMain::EnterIoTestPage() {
  Session_.OpenWithLinesOn();
  // The lines are all on now, which the buttons show as 0 when up.
  for (TSpeedButton* button : {ButDTR, ButRTS, ButTX}) button->setChecked(false);
}

void TMain::OnPageTabChanged() {
  if (InputIgnored()) {
    const QSignalBlocker quiet(PgCtrl);
    PgCtrl->setCurrentIndex(ShownPage_);
    return;
  }
  ShownPage_ = PgCtrl->currentIndex();
  ShowNoPage(false);
  PgCtrlChange();
}

void TMain::OnPageTabClicked(int index) {
  // With no page active the tab bar still marks one tab; picking that tab
  // changes nothing in Qt's eyes, so the page is prepared from here.
  if (!NoPage_ || index != PgCtrl->currentIndex() || InputIgnored()) return;
  ShowNoPage(false);
  PgCtrlChange();
}

void TMain::OnPortBoxChanged() {
  if (InputIgnored()) {
    const QSignalBlocker quiet(cbPort);
    cbPort->setCurrentIndex(ShownPort_);
    return;
  }
  ShownPort_ = cbPort->currentIndex();
  ForgetLastRun();
  cbPortChange();
}

void TMain::cbPortChange() { PgCtrlChange(); }

// ---------------------------------------------------------------- closing

void TMain::closeEvent(QCloseEvent* event) {
  // An update keeps the port and the displays until it ends; an opening or
  // closing in progress is not cut short either.
  if (InputIgnored()) {
    SetStatusText(Updating_ ? "Wait: the update is still running" : "Wait: the port is opening or closing");
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TMain::FormClose() {
  Guarded([this] {
    if (Cport_.Connected()) Cport_.Close();
  });
  // Settings never read would overwrite the stored ones with the form state.
  if (!SettingsRead_) return;
  Guarded([this] {
    TSettings settings;
    settings.ComPort = cbPort->currentIndex();
    settings.Select = ActivePageIndex();
    settings.CpuProgFile = EdProgFile->text().toStdString();
    settings.KeepEeprom = KeepEepromSetting_;
    settings.FastLink = LinkSwitches_.FastLink;
    settings.FtdiLink = LinkSwitches_.FtdiLink;
    TSettingsFile(SettingsPath_).Write(settings);
  });
}

void TMain::ButQuitClick() { close(); }

// ---------------------------------------------------------------- Bios-Update page

void TMain::ButFileClick() {
  if (Updating_) return;
  if (auto chosen = Presenter_.OpenObjectFile(this, EdProgFile->text())) EdProgFile->setText(*chosen);
}

void TMain::ButWrite1Click() { RunUpdateGuarded(); }

void TMain::FormKeyDown(int key, Qt::KeyboardModifiers) {
  if (key == Qt::Key_F12 && ActivePageIndex() == PageBiosUpdate) RunUpdateGuarded();
  if (key == Qt::Key_Escape) ButStopClick();
}

bool TMain::DropFile(QEvent* event) {
  auto* drag = static_cast<QDropEvent*>(event);
  const std::optional<QString> file = drag->mimeData() ? DroppedFile(*drag->mimeData()) : std::nullopt;
  // Text dropped on the file box stays the box's own business; a link that
  // is no local file is refused there too, since it names nothing to load.
  const bool links = drag->mimeData() && drag->mimeData()->hasUrls();
  if (!file && !links) return false;
  if (!file || InputIgnored()) {
    drag->ignore();
    return true;
  }
  drag->acceptProposedAction();
  if (event->type() == QEvent::Drop) {
    EdProgFile->setText(*file);
    if (ActivePageIndex() != PageBiosUpdate) PgCtrl->setCurrentIndex(PageBiosUpdate);
  }
  return true;
}

void TMain::RunUpdateGuarded() {
  if (!StartupRan_ || InputIgnored()) return;
  ForgetLastRun();
  SetUpdateLock(true);
  std::optional<TOutcome> outcome;
  // A stop says how far the gauge had come, before the end of the run
  // empties it.
  GaugeReached_ = WrGauge->Progress();
  Guarded([this, &outcome] { outcome = Session_.Update(UpdateOptions()); });
  // Accepted for one update: the next locked part is asked about again.
  AcceptLossOnce_ = false;
  SetUpdateLock(false);
  if (outcome) ShowUpdateEnd(*outcome, GaugeReached_);
}

void TMain::SetLinkSwitches(TLinkSwitches switches) {
  LinkSwitches_ = switches;
  Session_.SetLinkKind(LinkOf(switches));
}

void TMain::ShowUpdateEnd(const TOutcome& outcome, int wordsWritten) {
  // After the closing notice: a success would otherwise end without a word.
  // Short enough for the 200-pixel panel.
  if (outcome.Ok()) SetStatusText("Update OK: " + std::to_string(Session_.Engine().WordCount()) + " words verified");
  if (outcome.Kind == TOutcomeKind::Stopped)
    SetStatusText("Update stopped: " + std::to_string(wordsWritten) + " words written");
  // Where the outcome says the EEPROM is now in its saved copy alone, the
  // line over the gauge names the copy, and its tooltip the command that
  // writes it back.
  if (outcome.Eeprom.Fate != TEepromFate::OnlyInCopy || outcome.Eeprom.File.empty()) return;
  const QString copy = QDir::toNativeSeparators(FromStd(outcome.Eeprom.File));
  TEepromKept shown = outcome.Eeprom;
  shown.File = copy.toStdString();
  ShowOverGauge(QStringLiteral("EEPROM kept in ") + QFileInfo(copy).fileName(), FromStd(WriteBackLine(shown)));
}

void TMain::ForgetLastRun() {
  SetStatusText({});
  FuseOff_.clear();
  FuseWarning_.clear();
  LabEeprom->clear();
  LabEeprom->setToolTip({});
}

void TMain::ButStopClick() {
  if (Updating_) StopAsked_ = true;
}

void TMain::ButOptionsClick() {
  if (InputIgnored()) return;
  TFtdiOffer offer;
  const TAdapterOpen probe = Session_.ProbeFtdi(PortBoxName().toStdString());
  offer.Offered = probe == TAdapterOpen::Opened;
  const QString name = PortBoxName().isEmpty() ? QStringLiteral("No port") : PortBoxName();
  switch (probe) {
    case TAdapterOpen::Opened:
      offer.Hint = name + QStringLiteral(" is an FTDI adapter with bit-bang: the FTDI link writes much faster.");
      break;
    case TAdapterOpen::LibraryMissing:
      offer.Hint = QStringLiteral("FTDI link: the FTDI library (ftd2xx.dll) is missing.");
      break;
    case TAdapterOpen::Failed:
      offer.Hint = name + QStringLiteral(" is an FTDI adapter, but it cannot be opened now.");
      break;
    default: offer.Hint = name + QStringLiteral(" is no FTDI adapter: the FTDI link needs one."); break;
  }
  const TOptionsChoice before{LinkKind(), KeepEepromSetting_, AcceptLossOnce_};
  const auto chosen = Presenter_.EditOptions(this, before, offer);
  if (!chosen) return;
  SetLinkSwitches(SwitchesFor(chosen->Link, LinkSwitches_));
  KeepEepromSetting_ = chosen->KeepEeprom;
  AcceptLossOnce_ = chosen->KeepEeprom && chosen->AcceptLossOnce;
}

TUpdateOptions TMain::UpdateOptions() const {
  TUpdateOptions options;
  options.KeepEeprom = KeepEepromSetting_;
  options.EepromLossAccepted = KeepEepromSetting_ && AcceptLossOnce_;
  options.Program.Path = EdProgFile->text().toStdString();
  options.Port = PortBoxName().toStdString();
  options.Ports = Ports_;
  options.StartedUtc = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  options.CopyIndex = CopyIndex_;
  return options;
}

bool TMain::IsFirstKeyDelivery(QObject* watched, QEvent* event) {
  auto* receiver = qobject_cast<QWidget*>(watched);
  auto* previous = qobject_cast<QWidget*>(LastKeyReceiver_.data());
  const bool passedUp = event == LastKeyEvent_ && previous && receiver == previous->parentWidget();
  LastKeyEvent_ = event;
  LastKeyReceiver_ = watched;
  return !passedUp;
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  const bool dragging =
      event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop;
  if (dragging && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) return DropFile(event);
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this && IsFirstKeyDelivery(watched, event)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    FormKeyDown(key->key(), key->modifiers());
    // An update pumps messages, and every key pressed meanwhile left its own
    // record. Put back this key's, or its way on up to the window would count
    // as a new press and start a second update.
    LastKeyEvent_ = event;
    LastKeyReceiver_ = watched;
  }
  return false;  // the focused control still gets the key
}

// ---------------------------------------------------------------- the port

void TMain::CportOpen() {
  OpenedPortName_ = PortBoxName();
  SetStatusText("Open " + OpenedPortName_.toStdString());
  ConLed->SetActive(true);
  const TBusyScope busy(PortBusy_);
  ProcessMessages();
}

void TMain::CportClose() {
  SetStatusText("Close " + OpenedPortName_.toStdString());
  ConLed->SetActive(false);
  {
    const TBusyScope busy(PortBusy_);
    ProcessMessages();
  }
  Timing_.SleepMs(CloseWaitMs);
}

// ---------------------------------------------------------------- I/O Test page

void TMain::ButDTRClick() {
  Guarded([this] { Cport_.SetDTR(!ButDTR->isChecked()); });
}

void TMain::ButRTSClick() {
  Guarded([this] { Cport_.SetRTS(!ButRTS->isChecked()); });
}

void TMain::ButTXClick() {
  Guarded([this] { Cport_.SetBreak(!ButTX->isChecked()); });
}

void TMain::CportRLSDChange(bool onOff) { panDCD->setText(onOff ? QStringLiteral("0") : QStringLiteral("1")); }
void TMain::CportDSRChange(bool onOff) { panDSR->setText(onOff ? QStringLiteral("0") : QStringLiteral("1")); }
void TMain::CportCTSChange(bool onOff) { panCTS->setText(onOff ? QStringLiteral("0") : QStringLiteral("1")); }
