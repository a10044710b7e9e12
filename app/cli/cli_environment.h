#pragma once
// What the command-line programmer takes from the machine it runs on: a
// serial backend and a clock for each board, the time of day for the log,
// and a way to list the ports. The real program uses the machine's ports or
// the demo's simulated ones; tests use simulated ports on virtual clocks.

#include "comport/device_backend.h"
#include "engine/files/copy_index.h"
#include "ftdi/bitbang_adapter.h"
#include "timing/timing.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TCliEnvironment {
public:
  virtual ~TCliEnvironment() = default;
  // A backend of its own for each board: a backend drives one port at a time.
  virtual TDeviceBackend& BackendFor(const std::string& port) = 0;
  virtual TTiming& TimingFor(const std::string& port) = 0;
  // The FTDI adapter access for a board, for the bit-bang link; none where
  // the environment has no way to reach FTDI adapters.
  virtual TBitBangAdapter* AdapterFor(const std::string& /*port*/) { return nullptr; }
  // The ports the window would list; EComPort when the system refuses.
  virtual std::vector<std::string> ListPorts() = 0;
  // The USB-serial chip behind a listed port, in words; empty for none.
  virtual std::string AdapterChipOf(const std::string& /*port*/) { return {}; }
  // The time of day for the log, as 2026-12-13T12:34:56Z.
  virtual std::string UtcTimeText() = 0;
  // What may keep the user from seeing ports, said when none is listed.
  virtual std::string PortAccessHint() { return {}; }
  // The folder that lists the EEPROM copies waiting on every port: the
  // user's own (UserCopyIndex()).
  virtual std::string CopyIndex() { return UserCopyIndex(); }
};

// The machine's serial ports on the steady clock.
std::unique_ptr<TCliEnvironment> MakeMachineEnvironment();

struct TDemoPorts;
class TAvrTarget;
// Shown each simulated board as the run left it, once the run is over; the
// target is null on a port with no controller. The program passes none: a
// test's build of it looks at the boards this way.
using TSimBoardSeen = std::function<void(const std::string& port, const TDemoPorts& ports, const TAvrTarget* target)>;

// The demo's simulated ports on the steady clock, a set per board; the
// simulated flash is kept in the temporary folder between runs.
std::unique_ptr<TCliEnvironment> MakeSimulatedEnvironment(TSimBoardSeen atEnd = {});
