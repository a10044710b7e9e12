#include "app/demo_ports.h"

#include "sim/sim_board.h"

TDemoPorts MakeDemoPorts(const TClock& clock) {
  TDemoPorts ports;
  ports.Backend = std::make_unique<TSimBackend>(clock);
  ports.Com1Target = std::make_shared<TAvrTarget>(clock, TAvrPart::AT90S8515);
  ports.Com3Target = std::make_shared<TAvrTarget>(clock, TAvrPart::AT90S8535, TAvrLock::UntilErase);
  ports.Backend->AddPort("COM1", std::make_shared<TTargetBoard>(ports.Com1Target));
  ports.Backend->AddPort("COM2", std::make_shared<TLoopbackPlug>());
  ports.Backend->AddPort("COM3", std::make_shared<TTargetBoard>(ports.Com3Target));
  ports.Backend->AddPort("COM4", std::make_shared<TFixedLines>());
  return ports;
}
