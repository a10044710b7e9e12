#pragma once
// The demo's simulated serial ports:
//   COM1  target board with a 90S8515
//   COM2  loop-back plug (DTR to DSR and DCD, RTS to CTS)
//   COM3  target board with a 90S8535, locked until its first chip erase
//   COM4  nothing attached

#include "sim/avr_target.h"
#include "sim/sim_backend.h"

#include <memory>

struct TDemoPorts {
  std::unique_ptr<TSimBackend> Backend;
  std::shared_ptr<TAvrTarget> Com1Target;
  std::shared_ptr<TAvrTarget> Com3Target;
};

TDemoPorts MakeDemoPorts(const TClock& clock);
