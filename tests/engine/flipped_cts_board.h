#pragma once
// A target board whose CTS reads inverted at one sample: a single noisy
// bit. Samples are counted as TScriptedCtsBoard counts them, one per falling
// clock edge (RTS cleared), from 1.

#include "sim/sim_board.h"

#include <cstddef>
#include <memory>

class TFlippedCtsBoard final : public TSimBoard {
public:
  TFlippedCtsBoard(std::shared_ptr<TAvrTarget> target, std::size_t flippedSample)
      : Board_(std::move(target)), FlippedSample_(flippedSample) {}

  void Drive(const TSimOutputs& outputs) override {
    if (Last_.RTS && !outputs.RTS) ++Samples_;
    Last_ = outputs;
    Board_.Drive(outputs);
  }

  TModemLines Inputs() const override {
    TModemLines lines = Board_.Inputs();
    if (Samples_ == FlippedSample_) lines.CTS = !lines.CTS;
    return lines;
  }

private:
  TTargetBoard Board_;
  std::size_t FlippedSample_;
  std::size_t Samples_ = 0;
  TSimOutputs Last_;
};
