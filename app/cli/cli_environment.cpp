#include "app/cli/cli_environment.h"

#include "app/cli/run_log.h"
#include "app/cli/sim_board_keeper.h"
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
  std::string AdapterChipOf(const std::string& port) override { return PortAdapterChip(port); }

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
// the next, and each port is held there while it is open, as a real port is
// (sim_board_keeper.h). The boards are known by their canonical names, so
// that "com1" is the board on COM1 where the system takes it for COM1.
class TSimulatedEnvironment final : public TPerBoard {
public:
  explicit TSimulatedEnvironment(TSimBoardSeen atEnd) : AtEnd_(std::move(atEnd)) {}

  ~TSimulatedEnvironment() override {
    if (AtEnd_)
      for (const auto& [port, board] : Boards_) AtEnd_(port, board.Ports, TargetOn(board.Ports, port));
  }

  // Made on the run's own thread, before any board starts: the boards'
  // threads then share nothing.
  TDeviceBackend& BackendFor(const std::string& given) override {
    const std::string port = Demo_.Backend->CanonicalName(given);
    TBoard& board = Boards_[port];
    if (!board.Ports.Backend) {
      board.Ports = MakeDemoPorts(Timing_);
      board.Ports.Backend->CanonicaliseToAddedPorts(true);
      board.Keeper = std::make_unique<TSimBoardKeeper>(Folder(), TargetOn(board.Ports, port));
      board.Ports.Backend->SetPortHolder(board.Keeper.get());
    }
    return *board.Ports.Backend;
  }

  // Only COM1's board hangs on a (simulated) FTDI adapter.
  TBitBangAdapter* AdapterFor(const std::string& port) override {
    BackendFor(port);
    return Boards_[port].Ports.Com1Adapter.get();
  }

private:
  // The keeper outlives the ports, whose backend holds it.
  struct TBoard {
    std::unique_ptr<TSimBoardKeeper> Keeper;
    TDemoPorts Ports;
  };

  static TAvrTarget* TargetOn(const TDemoPorts& ports, const std::string& port) {
    if (port == "COM1") return ports.Com1Target.get();
    if (port == "COM3") return ports.Com3Target.get();
    if (port == "COM5") return ports.Com5Target.get();
    return nullptr;
  }

  // Tried once; the simulation goes on without its memory when the folder
  // cannot be used, but says so.
  const TSimFlashFolder* Folder() {
    if (!FolderTried_) {
      FolderTried_ = true;
      try {
        Folder_ = std::make_unique<TSimFlashFolder>();
      } catch (const std::system_error& error) {
        std::cerr << "karven-cli: the simulated memory is not kept: " << error.what() << '\n';
      }
    }
    return Folder_.get();
  }

  // Only for the canonical names: the demo's ports, with none opened.
  TDemoPorts Demo_ = [this] {
    TDemoPorts demo = MakeDemoPorts(Timing_);
    demo.Backend->CanonicaliseToAddedPorts(true);
    return demo;
  }();
  bool FolderTried_ = false;
  std::unique_ptr<TSimFlashFolder> Folder_;

  TSimBoardSeen AtEnd_;
  std::map<std::string, TBoard> Boards_;
};

}  // namespace

std::unique_ptr<TCliEnvironment> MakeMachineEnvironment() { return std::make_unique<TMachineEnvironment>(); }
std::unique_ptr<TCliEnvironment> MakeSimulatedEnvironment(TSimBoardSeen atEnd) {
  return std::make_unique<TSimulatedEnvironment>(std::move(atEnd));
}
