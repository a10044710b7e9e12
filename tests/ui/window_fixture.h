#pragma once
// The real main window over simulated ports, on a virtual clock, with a
// settings file in a temporary folder and dialogs answered by a recorder.
//
// Ports, in the order the system lists them:
//   COM1  target board with a 90S8515 (Com1Target)
//   COM2  loop-back plug: DTR to DSR and DCD, RTS to CTS
//   COM3  fixed input lines that a test sets (Com3Lines), nothing else
//   COM4  refuses every opening with error 5 (held by another program)

#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_board.h"
#include "sim/virtual_clock.h"
#include "tests/ui/recording_presenter.h"
#include "ui/settings_file.h"
#include "ui/uMain.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TWindowFixture {
public:
  static constexpr int Com1 = 0;
  static constexpr int Com2 = 1;
  static constexpr int Com3 = 2;
  static constexpr int Com4 = 3;
  static constexpr int HeldPortError = 5;

  TWindowFixture();
  ~TWindowFixture();

  // Writes the settings file the window will read at start-up.
  void StoreSettings(int comPort, int select, const std::string& progFile = {});
  // Writes these bytes as the settings file, as another program might have.
  void StoreSettingsText(const std::string& bytes);
  std::optional<TSettings> StoredSettings() const;
  std::string SettingsFileText() const;

  // Creates and shows the window; `started` waits for its start-up timer.
  TMain& Open(bool started = true);
  TMain& Window() { return *Window_; }
  // Picks an entry of the port box or a page as the user would.
  void ChoosePort(int index);
  void ChoosePage(int index);
  void PressF12(QWidget* focused, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Lets the queued line notifications of the port arrive.
  void Settle();

  // An object file with `words` at addresses 0.. in the temporary folder.
  std::string WriteObjectFile(const std::vector<std::uint16_t>& words, const char* name = "prog.obj");
  std::string WriteRawFile(const std::string& bytes, const char* name);

  std::filesystem::path Folder() const;
  std::filesystem::path SettingsPath() const;

  TVirtualClock Clock;
  TSimBackend Backend{Clock};
  std::shared_ptr<TAvrTarget> Com1Target;
  std::shared_ptr<TFixedLines> Com3Lines;
  TRecordingPresenter Presenter;

private:
  QTemporaryDir Dir_;
  std::unique_ptr<TMain> Window_;
};

// A failure of the port as the window names it: the component's given text
// on Windows, the same words without Windows' function name and label
// elsewhere.
inline QString PortText([[maybe_unused]] const char* windows, [[maybe_unused]] const char* here) {
#if defined(_WIN32)
  return QString::fromUtf8(windows);
#else
  return QString::fromUtf8(here);
#endif
}

// The 16-bit words of a target's flash, word 0 first.
std::vector<std::uint16_t> FlashWords(const TAvrTarget& target, std::size_t count);
