#include "tests/cli/sim_environment.h"

#include "comport/com_port.h"
#include "sim/sim_board.h"

#include <stdexcept>

namespace {
constexpr int HeldPortError = 5;
}  // namespace

void TSteppedClock::SleepMs(int ms) {
  if (ms == ActOnSleepsOf && ++ByteWritesSeen == ActAtByteWrite && Act) Act();
  Clock.SleepMs(ms);
}

std::vector<std::string> TSimEnvironment::ListPorts() {
  std::vector<std::string> names;
  if (NoPorts) return names;
  EnumComPorts(BackendFor("list"), names);
  return names;
}

TSimEnvironment::TRig& TSimEnvironment::Rig(const std::string& port) {
  std::unique_ptr<TRig>& rig = Rigs_[port];
  if (!rig) {
    rig = std::make_unique<TRig>();
    // The inner clock, so that the simulated adapter's pin states advance it.
    rig->Ports = MakeDemoPorts(rig->Clock.Clock);
    rig->Com7Target = std::make_shared<TAvrTarget>(rig->Clock, TAvrPart::AT90S2313);
    rig->Com8Target = std::make_shared<TAvrTarget>(rig->Clock, TAvrPart::AT90S8515, TAvrLock::Forever);
    rig->Ports.Backend->AddPort("COM6", std::make_shared<TFixedLines>(), HeldPortError);
    rig->Ports.Backend->AddPort("COM7", std::make_shared<TTargetBoard>(rig->Com7Target));
    rig->Ports.Backend->AddPort("COM8", std::make_shared<TTargetBoard>(rig->Com8Target));
    rig->Com9Target = std::make_shared<TAvrTarget>(rig->Clock, TAvrPart::AT90S8535, TAvrLock::WritesUntilErase);
    rig->Ports.Backend->AddPort("COM9", std::make_shared<TTargetBoard>(rig->Com9Target));
  }
  return *rig;
}

TAvrTarget& TSimEnvironment::Target(const std::string& port) {
  TRig& rig = Rig(port);
  if (port == "COM1") return *rig.Ports.Com1Target;
  if (port == "COM3") return *rig.Ports.Com3Target;
  if (port == "COM5") return *rig.Ports.Com5Target;
  if (port == "COM7") return *rig.Com7Target;
  if (port == "COM8") return *rig.Com8Target;
  if (port == "COM9") return *rig.Com9Target;
  throw std::logic_error("no controller on " + port);
}
