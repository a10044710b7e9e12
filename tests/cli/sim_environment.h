#pragma once
// The command-line programmer's surroundings for tests: the demo's simulated
// ports, a set per board, each on a virtual clock of its own, kept across
// runs so that a test can program a board and then read it back. Besides the
// demo's four ports every set has
//   COM6  refusing every opening (error 5: held by another program)
//   COM7  a target board with a 90S2313, which the table does not know
//   COM8  a 90S8515 whose lock no erase clears
//   COM9  a 90S8535 in lock mode 2 (no writes, reads answered) until erased
// The time of day is fixed, so that log lines can be compared whole.

#include "app/cli/cli_environment.h"
#include "app/demo_ports.h"
#include "sim/virtual_clock.h"
#include "tests/support/temp_folder.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>

// A virtual clock that can run a test's step at the nth sleep of 5 ms, the
// wait after every byte written: a way to act in the middle of a write. Set
// to another length it counts those sleeps instead: 100 ms for the target
// line levels and the erase, 10 ms for EEPROM bytes.
class TSteppedClock final : public TTiming {
public:
  std::int64_t NowMicros() const override { return Clock.NowMicros(); }
  void SleepMs(int ms) override;
  void BitDelay() override { Clock.BitDelay(); }
  void WaitMicros(std::int64_t micros) override { Clock.WaitMicros(micros); }

  TVirtualClock Clock;
  int ByteWritesSeen = 0;
  int ActAtByteWrite = -1;
  int ActOnSleepsOf = 5;
  std::function<void()> Act;
};

class TSimEnvironment final : public TCliEnvironment {
public:
  static constexpr const char* Time = "2026-01-02T03:04:05Z";

  struct TRig {
    TSteppedClock Clock;
    TDemoPorts Ports;
    std::shared_ptr<TAvrTarget> Com7Target;
    std::shared_ptr<TAvrTarget> Com8Target;
    std::shared_ptr<TAvrTarget> Com9Target;
  };

  TDeviceBackend& BackendFor(const std::string& port) override { return *Rig(port).Ports.Backend; }
  TTiming& TimingFor(const std::string& port) override { return Rig(port).Clock; }
  TBitBangAdapter* AdapterFor(const std::string& port) override { return Rig(port).Ports.Com1Adapter.get(); }
  std::vector<std::string> ListPorts() override;
  // Asked once a run, after its checks and before the boards start.
  std::string UtcTimeText() override {
    if (BeforeBoards) BeforeBoards();
    return Time;
  }

  // Runs when the time is asked for: a way to act between a run's checks
  // and its boards.
  std::function<void()> BeforeBoards;
  // The USB-serial chips the system names behind ports, by port.
  std::map<std::string, std::string> Chips;
  std::string AdapterChipOf(const std::string& port) override {
    const auto chip = Chips.find(port);
    return chip == Chips.end() ? std::string() : chip->second;
  }
  // The system lists no port at all.
  bool NoPorts = false;
  std::string PortAccessHint() override { return NoPorts ? "serial ports belong to the group dialout" : ""; }
  // The waiting copies are listed in a folder of the test's own, never the
  // user's.
  std::string CopyIndex() override { return (Data.Path() / "waiting-eeprom-copies").string(); }
  TTempFolder Data;

  TRig& Rig(const std::string& port);
  // The controller on a port of the board set made for that port.
  TAvrTarget& Target(const std::string& port);

private:
  std::map<std::string, std::unique_ptr<TRig>> Rigs_;
};
