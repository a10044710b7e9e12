#pragma once
// What hangs on a simulated port: the target board with a controller, a
// loop-back plug, or nothing at all.

#include "comport/device_backend.h"
#include "sim/avr_target.h"

#include <atomic>
#include <memory>

struct TSimOutputs {
  bool DTR = false;
  bool RTS = false;
  bool Break = false;
};

class TSimBoard {
public:
  virtual ~TSimBoard() = default;
  virtual void Drive(const TSimOutputs& outputs) = 0;
  virtual TModemLines Inputs() const = 0;
};

// The target board: MOSI = DTR inverted, SCK = RTS inverted, RESET = break
// (break set holds RESET high, the controller runs), CTS on when MISO is 0.
// CTS reads off whenever the controller does not drive MISO. DSR and DCD off.
class TTargetBoard final : public TSimBoard {
public:
  explicit TTargetBoard(std::shared_ptr<TAvrTarget> target);
  void Drive(const TSimOutputs& outputs) override;
  TModemLines Inputs() const override;
  TAvrTarget& Target() { return *Target_; }

private:
  std::shared_ptr<TAvrTarget> Target_;
};

// DTR wired to DSR and DCD, RTS to CTS.
class TLoopbackPlug final : public TSimBoard {
public:
  void Drive(const TSimOutputs& outputs) override;
  TModemLines Inputs() const override;

private:
  TSimOutputs Outputs_;
};

// Inputs that only the test changes (then call TSimBackend::InputsChanged).
// Default: nothing attached, every input off. The test's thread may set them
// while the port's watcher reads them, hence the atomic.
class TFixedLines final : public TSimBoard {
public:
  explicit TFixedLines(TModemLines lines = {}) : Lines_(lines) {}
  void Set(TModemLines lines) { Lines_.store(lines); }
  void Drive(const TSimOutputs&) override {}
  TModemLines Inputs() const override { return Lines_.load(); }

private:
  std::atomic<TModemLines> Lines_;
};
