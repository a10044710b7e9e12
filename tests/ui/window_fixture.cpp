#include "tests/ui/window_fixture.h"

#include "app/demo_object_file.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <sstream>

TWindowFixture::TWindowFixture() {
  Com1Target = std::make_shared<TAvrTarget>(Clock, TAvrPart::AT90S8515);
  Com3Lines = std::make_shared<TFixedLines>();
  Backend.AddPort("COM1", std::make_shared<TTargetBoard>(Com1Target));
  Backend.AddPort("COM2", std::make_shared<TLoopbackPlug>());
  Backend.AddPort("COM3", Com3Lines);
  Backend.AddPort("COM4", std::make_shared<TFixedLines>(), HeldPortError);
}

TWindowFixture::~TWindowFixture() = default;

std::filesystem::path TWindowFixture::Folder() const { return Dir_.path().toStdString(); }
std::filesystem::path TWindowFixture::SettingsPath() const { return Folder() / "karven-tool.ini"; }

void TWindowFixture::StoreSettings(int comPort, int select, const std::string& progFile) {
  TSettings settings;
  settings.ComPort = comPort;
  settings.Select = select;
  settings.CpuProgFile = progFile;
  TSettingsFile(SettingsPath()).Write(settings);
}

void TWindowFixture::StoreSettingsText(const std::string& bytes) {
  std::ofstream(SettingsPath(), std::ios::binary) << bytes;
}

std::optional<TSettings> TWindowFixture::StoredSettings() const {
  if (!std::filesystem::exists(SettingsPath())) return std::nullopt;
  return TSettingsFile(SettingsPath()).Read();
}

std::string TWindowFixture::SettingsFileText() const {
  std::ifstream file(SettingsPath(), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TMain& TWindowFixture::Open(bool started) {
  Window_ = std::make_unique<TMain>(Backend, Clock, SettingsPath(), Presenter);
  // The waiting EEPROM copies are listed in the test's folder, never the
  // user's.
  Window_->SetCopyIndex((Folder() / "waiting-eeprom-copies").string());
  Window_->show();
  if (started) {
    if (!QTest::qWaitFor([this] { return Window_->StartupDone(); }, 5000)) qWarning("start-up timer never fired");
    Settle();
  }
  return *Window_;
}

void TWindowFixture::ChoosePort(int index) { Window_->cbPort->setCurrentIndex(index); }
void TWindowFixture::ChoosePage(int index) { Window_->PgCtrl->setCurrentIndex(index); }

void TWindowFixture::PressF12(QWidget* focused, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(focused, Qt::Key_F12, modifiers);
}

void TWindowFixture::Settle() {
  // The watcher thread hands changes over at its own pace; give it a moment.
  for (int round = 0; round < 5; ++round) {
    QCoreApplication::processEvents();
    QTest::qWait(10);
  }
}

std::string TWindowFixture::WriteObjectFile(const std::vector<std::uint16_t>& words, const char* name) {
  const auto bytes = ObjectFileBytes(DemoObjectFile(words));
  return WriteRawFile(std::string(bytes.begin(), bytes.end()), name);
}

std::string TWindowFixture::WriteRawFile(const std::string& bytes, const char* name) {
  const auto path = Folder() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

std::vector<std::uint16_t> FlashWords(const TAvrTarget& target, std::size_t count) {
  const auto& bytes = target.Flash();
  std::vector<std::uint16_t> words;
  for (std::size_t w = 0; w < count && 2 * w + 1 < bytes.size(); ++w)
    words.push_back(static_cast<std::uint16_t>(bytes[2 * w] | (bytes[2 * w + 1] << 8)));
  return words;
}
