#pragma once
// The demo's simulated serial ports:
//   COM1  target board with a 90S8515, on a simulated FT232R USB adapter
//         (the bit-bang link can use it)
//   COM2  loop-back plug (DTR to DSR and DCD, RTS to CTS)
//   COM3  target board with a 90S8535, locked until its first chip erase
//   COM4  nothing attached
//   COM5  target board with an ATmega8515 in its factory state: its AT90S8515
//         compatibility fuse (S8515C) is not programmed

#include "sim/avr_target.h"
#include "sim/sim_backend.h"
#include "sim/sim_ft232r.h"
#include "sim/virtual_clock.h"

#include <memory>

struct TDemoPorts {
  std::unique_ptr<TSimBackend> Backend;
  std::shared_ptr<TAvrTarget> Com1Target;
  std::shared_ptr<TAvrTarget> Com3Target;
  std::shared_ptr<TAvrTarget> Com5Target;
  // COM1's adapter in bit-bang mode; it refuses the other ports as not FTDI.
  std::unique_ptr<TSimFt232r> Com1Adapter;
};

// On the real clock the adapter's pin states take real time (busy-waits); on
// a virtual clock they advance it.
TDemoPorts MakeDemoPorts(const TClock& clock);
TDemoPorts MakeDemoPorts(TVirtualClock& clock);
