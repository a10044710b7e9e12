#include "app/demo_ports.h"

#include "sim/sim_board.h"

namespace {
TDemoPorts MakePorts(const TClock& clock, TSimPassTime passTime) {
  TDemoPorts ports;
  ports.Backend = std::make_unique<TSimBackend>(clock);
  ports.Com1Target = std::make_shared<TAvrTarget>(clock, TAvrPart::AT90S8515);
  ports.Com3Target = std::make_shared<TAvrTarget>(clock, TAvrPart::AT90S8535, TAvrLock::UntilErase);
  auto com1Board = std::make_shared<TTargetBoard>(ports.Com1Target);
  ports.Backend->AddPort("COM1", com1Board);
  ports.Backend->AddPort("COM2", std::make_shared<TLoopbackPlug>());
  ports.Backend->AddPort("COM3", std::make_shared<TTargetBoard>(ports.Com3Target));
  ports.Backend->AddPort("COM4", std::make_shared<TFixedLines>());
  ports.Com5Target = std::make_shared<TAvrTarget>(clock, TAvrPart::ATmega8515);
  ports.Backend->AddPort("COM5", std::make_shared<TTargetBoard>(ports.Com5Target));
  ports.Com1Adapter = std::make_unique<TSimFt232r>(std::move(passTime), *ports.Backend, "COM1", com1Board);
  return ports;
}
}  // namespace

TDemoPorts MakeDemoPorts(const TClock& clock) { return MakePorts(clock, SpinOn(clock)); }

TDemoPorts MakeDemoPorts(TVirtualClock& clock) { return MakePorts(clock, AdvanceOf(clock)); }
