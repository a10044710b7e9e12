#include "app/cli/cli_environment.h"

#include "app/cli/run_log.h"

#include "app/demo_ports.h"
#include "comport/com_port.h"
#include "comport/platform_backend.h"
#include "timing/real_timing.h"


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

class TSimulatedEnvironment final : public TPerBoard {
public:
  TDeviceBackend& BackendFor(const std::string& port) override {
    auto& ports = Boards_[port];
    if (!ports.Backend) ports = MakeDemoPorts(Timing_);
    return *ports.Backend;
  }

private:
  std::map<std::string, TDemoPorts> Boards_;
};

}  // namespace

std::unique_ptr<TCliEnvironment> MakeMachineEnvironment() { return std::make_unique<TMachineEnvironment>(); }
std::unique_ptr<TCliEnvironment> MakeSimulatedEnvironment() { return std::make_unique<TSimulatedEnvironment>(); }
