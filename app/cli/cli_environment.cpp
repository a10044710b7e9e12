#include "app/cli/cli_environment.h"

#include "app/cli/run_log.h"
#include "app/cli/serial_group.h"
#include "app/cli/utf8_path.h"

#include "app/demo_ports.h"
#include "comport/com_port.h"
#include "comport/platform_backend.h"
#include "timing/real_timing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// One backend per board, made when the board is first named; the clock is
// shared, since the steady clock has no state of its own.
class TPerBoard : public TCliEnvironment {
public:
  TTiming& TimingFor(const std::string&) override { return Timing_; }
  std::vector<std::string> ListPorts() override {
    std::vector<std::string> names;
    EnumComPorts(BackendFor(std::string()), names);
    return names;
  }
  std::string UtcTimeText() override { return UtcNowText(); }

protected:
  TRealTiming Timing_;
};

class TMachineEnvironment final : public TPerBoard {
public:
  std::string PortAccessHint() override { return SerialGroupHint("/dev"); }

  TDeviceBackend& BackendFor(const std::string& port) override {
    auto& backend = Backends_[port];
    if (!backend) backend = CreatePlatformBackend();
    return *backend;
  }

private:
  std::map<std::string, std::unique_ptr<TDeviceBackend>> Backends_;
};

// The demo's ports. The flash of the two simulated controllers is kept in
// the temporary folder from one run to the next, so that a board programmed
// by one command can be verified or read by the next; their lock, as in the
// demo, comes back at every start.
class TSimulatedEnvironment final : public TPerBoard {
public:
  ~TSimulatedEnvironment() override {
    for (auto& [port, ports] : Boards_)
      if (TAvrTarget* target = TargetOn(ports, port)) SaveFlash(port, *target);
    if (const char* report = std::getenv(ReportVariable)) WriteReport(report);
  }

  TDeviceBackend& BackendFor(const std::string& port) override {
    auto& ports = Boards_[port];
    if (!ports.Backend) {
      ports = MakeDemoPorts(Timing_);
      if (TAvrTarget* target = TargetOn(ports, port)) LoadFlash(port, *target);
    }
    return *ports.Backend;
  }

private:
  static TAvrTarget* TargetOn(const TDemoPorts& ports, const std::string& port) {
    if (port == "COM1") return ports.Com1Target.get();
    if (port == "COM3") return ports.Com3Target.get();
    return nullptr;
  }

  static std::filesystem::path FlashFile(const std::string& port) {
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / "karven-cli-sim" / (port + ".flash");
  }

  // A missing or unreadable file leaves the controller erased, as in the demo.
  static void LoadFlash(const std::string& port, TAvrTarget& target) {
    std::ifstream in(FlashFile(port), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() == target.Flash().size()) target.SetFlash(bytes);
  }

  // Best effort: the simulation goes on without its memory.
  static void SaveFlash(const std::string& port, const TAvrTarget& target) {
    std::error_code ignored;
    std::filesystem::create_directories(FlashFile(port).parent_path(), ignored);
    std::ofstream out(FlashFile(port), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(target.Flash().data()), static_cast<std::streamsize>(target.Flash().size()));
  }

  // How the run left each simulated board, for tests of the real program,
  // which can see a board no other way:
  //   COM1 port=closed dtr=0 rts=0 break=1 flash-used=120
  // flash-used counts the words up to the last one that is not erased.
  static constexpr const char* ReportVariable = "KARVEN_SIM_REPORT";

  void WriteReport(const char* utf8Name) const {
    std::ofstream out(PathFromUtf8(utf8Name), std::ios::binary | std::ios::trunc);
    for (const auto& [port, ports] : Boards_) {
      const TSimOutputs lines = ports.Backend->Outputs();
      out << port << " port=" << (ports.Backend->OpenPort().empty() ? "closed" : "open") << " dtr=" << lines.DTR
          << " rts=" << lines.RTS << " break=" << lines.Break;
      if (const TAvrTarget* target = TargetOn(ports, port)) out << " flash-used=" << UsedWords(target->Flash());
      out << '\n';
    }
  }

  static std::size_t UsedWords(const std::vector<std::uint8_t>& flash) {
    std::size_t used = flash.size() / 2;
    while (used > 0 && flash[2 * used - 1] == 0xFF && flash[2 * used - 2] == 0xFF) --used;
    return used;
  }

  std::map<std::string, TDemoPorts> Boards_;
};

}  // namespace

std::unique_ptr<TCliEnvironment> MakeMachineEnvironment() { return std::make_unique<TMachineEnvironment>(); }
std::unique_ptr<TCliEnvironment> MakeSimulatedEnvironment() { return std::make_unique<TSimulatedEnvironment>(); }
