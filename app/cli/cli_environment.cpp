#include "app/cli/cli_environment.h"

#include "app/cli/run_log.h"

#include "app/demo_ports.h"
#include "comport/com_port.h"
#include "comport/platform_backend.h"
#include "timing/real_timing.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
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

private:
  std::map<std::string, std::unique_ptr<TDeviceBackend>> Backends_;
};

// The demo's ports. The flash and the EEPROM of the two simulated
// controllers are kept in the temporary folder from one run to the next, so
// that a board programmed by one command can be verified or read by the
// next; their lock, as in the demo, comes back at every start.
class TSimulatedEnvironment final : public TPerBoard {
public:
  ~TSimulatedEnvironment() override {
    for (auto& [port, ports] : Boards_)
      if (TAvrTarget* target = TargetOn(ports, port)) {
        SaveBytes(MemoryFile(port, ".flash"), target->Flash());
        SaveBytes(MemoryFile(port, ".eeprom"), target->Eeprom());
      }
  }

  TDeviceBackend& BackendFor(const std::string& port) override {
    auto& ports = Boards_[port];
    if (!ports.Backend) {
      ports = MakeDemoPorts(Timing_);
      if (TAvrTarget* target = TargetOn(ports, port)) {
        if (const auto flash = LoadBytes(MemoryFile(port, ".flash"), target->Flash().size())) target->SetFlash(*flash);
        if (const auto eeprom = LoadBytes(MemoryFile(port, ".eeprom"), target->Eeprom().size())) target->SetEeprom(*eeprom);
      }
    }
    return *ports.Backend;
  }

private:
  static TAvrTarget* TargetOn(const TDemoPorts& ports, const std::string& port) {
    if (port == "COM1") return ports.Com1Target.get();
    if (port == "COM3") return ports.Com3Target.get();
    return nullptr;
  }

  static std::filesystem::path MemoryFile(const std::string& port, const char* memory) {
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / "karven-cli-sim" / (port + memory);
  }

  // A missing or unreadable file leaves the memory erased, as in the demo.
  static std::optional<std::vector<std::uint8_t>> LoadBytes(const std::filesystem::path& file, std::size_t size) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() != size) return std::nullopt;
    return bytes;
  }

  // Best effort: the simulation goes on without its memory.
  static void SaveBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::map<std::string, TDemoPorts> Boards_;
};

}  // namespace

std::unique_ptr<TCliEnvironment> MakeMachineEnvironment() { return std::make_unique<TMachineEnvironment>(); }
std::unique_ptr<TCliEnvironment> MakeSimulatedEnvironment() { return std::make_unique<TSimulatedEnvironment>(); }
