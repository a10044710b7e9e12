#include "app/cli/cli_environment.h"

#include "app/cli/run_log.h"

#include "app/demo_ports.h"
#include "comport/com_port.h"
#include "comport/platform_backend.h"
#include "ftdi/platform_adapter.h"
#include "timing/real_timing.h"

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
  TDeviceBackend& BackendFor(const std::string& port) override {
    auto& backend = Backends_[port];
    if (!backend) backend = CreatePlatformBackend();
    return *backend;
  }

  TBitBangAdapter* AdapterFor(const std::string& port) override {
    auto& adapter = Adapters_[port];
    if (!adapter) adapter = CreatePlatformAdapter();
    return adapter.get();
  }

private:
  std::map<std::string, std::unique_ptr<TDeviceBackend>> Backends_;
  std::map<std::string, std::unique_ptr<TBitBangAdapter>> Adapters_;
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
  }

  TDeviceBackend& BackendFor(const std::string& port) override {
    auto& ports = Boards_[port];
    if (!ports.Backend) {
      ports = MakeDemoPorts(Timing_);
      if (TAvrTarget* target = TargetOn(ports, port)) LoadFlash(port, *target);
    }
    return *ports.Backend;
  }

  // Only COM1's board hangs on a (simulated) FTDI adapter.
  TBitBangAdapter* AdapterFor(const std::string& port) override {
    BackendFor(port);
    return Boards_[port].Com1Adapter.get();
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

  std::map<std::string, TDemoPorts> Boards_;
};

}  // namespace

std::unique_ptr<TCliEnvironment> MakeMachineEnvironment() { return std::make_unique<TMachineEnvironment>(); }
std::unique_ptr<TCliEnvironment> MakeSimulatedEnvironment() { return std::make_unique<TSimulatedEnvironment>(); }
