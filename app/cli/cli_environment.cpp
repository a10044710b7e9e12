#include "app/cli/cli_environment.h"

#include "app/cli/run_log.h"
#include "app/cli/sim_flash_store.h"
#include "app/cli/serial_group.h"
#include "app/demo_ports.h"
#include "comport/com_port.h"
#include "comport/platform_backend.h"
#include "ftdi/platform_adapter.h"
#include "timing/real_timing.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>
#include <utility>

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

  TBitBangAdapter* AdapterFor(const std::string& port) override {
    auto& adapter = Adapters_[port];
    if (!adapter) adapter = CreatePlatformAdapter();
    return adapter.get();
  }

private:
  std::map<std::string, std::unique_ptr<TDeviceBackend>> Backends_;
  std::map<std::string, std::unique_ptr<TBitBangAdapter>> Adapters_;
};

// The demo's ports. The flash, the EEPROM and the lock bits of the
// simulated controllers are kept in the user's own folder from one run to
// the next (sim_flash_store.h), so that a board programmed (or locked) by
// one command is found so by the next. The boards are known by their canonical names, so that
// "com1" is the board on COM1 where the system takes it for COM1.
class TSimulatedEnvironment final : public TPerBoard {
public:
  explicit TSimulatedEnvironment(TSimBoardSeen atEnd) : AtEnd_(std::move(atEnd)) {}

  ~TSimulatedEnvironment() override {
    for (auto& [port, ports] : Boards_)
      if (TAvrTarget* target = TargetOn(ports, port)) Keep([&] { Save(port, *target); }, port);
    if (AtEnd_)
      for (const auto& [port, ports] : Boards_) AtEnd_(port, ports, TargetOn(ports, port));
  }

  TDeviceBackend& BackendFor(const std::string& given) override {
    const std::string port = Demo_.Backend->CanonicalName(given);
    auto& ports = Boards_[port];
    if (!ports.Backend) {
      ports = MakeDemoPorts(Timing_);
      ports.Backend->CanonicaliseToAddedPorts(true);
      if (TAvrTarget* target = TargetOn(ports, port)) Keep([&] { Load(port, *target); }, port);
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
    if (port == "COM5") return ports.Com5Target.get();
    return nullptr;
  }

  const TSimFlashFolder& Folder() {
    if (!Folder_) Folder_ = std::make_unique<TSimFlashFolder>();
    return *Folder_;
  }

  // None kept yet leaves the memory erased and the part unlocked, as in the demo.
  void Load(const std::string& port, TAvrTarget& target) {
    if (const auto flash = Folder().Load(port, TSimMemory::Flash, target.Flash().size())) target.SetFlash(*flash);
    if (const auto eeprom = Folder().Load(port, TSimMemory::Eeprom, target.Eeprom().size())) target.SetEeprom(*eeprom);
    if (const auto lock = Folder().Load(port, TSimMemory::LockBits, 1)) target.SetLockBits(lock->front());
  }

  void Save(const std::string& port, const TAvrTarget& target) {
    Folder().Save(port, TSimMemory::Flash, target.Flash());
    Folder().Save(port, TSimMemory::Eeprom, target.Eeprom());
    Folder().Save(port, TSimMemory::LockBits, {target.LockBits()});
  }

  // The simulation goes on without its memory, but says so.
  template <typename TStep>
  static void Keep(TStep step, const std::string& port) {
    try {
      step();
    } catch (const std::system_error& error) {
      std::cerr << "karven-cli: " << port << ": the simulated memory is not kept: " << error.what() << '\n';
    }
  }

  // Only for the canonical names: the demo's ports, with none opened.
  TDemoPorts Demo_ = [this] {
    TDemoPorts demo = MakeDemoPorts(Timing_);
    demo.Backend->CanonicaliseToAddedPorts(true);
    return demo;
  }();
  std::unique_ptr<TSimFlashFolder> Folder_;

  TSimBoardSeen AtEnd_;
  std::map<std::string, TDemoPorts> Boards_;
};

}  // namespace

std::unique_ptr<TCliEnvironment> MakeMachineEnvironment() { return std::make_unique<TMachineEnvironment>(); }
std::unique_ptr<TCliEnvironment> MakeSimulatedEnvironment(TSimBoardSeen atEnd) {
  return std::make_unique<TSimulatedEnvironment>(std::move(atEnd));
}
