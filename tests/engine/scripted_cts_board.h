#pragma once
// A board whose CTS follows a script, one entry per falling clock edge (RTS
// cleared): the link samples CTS right after it, so entry i is what bit i of
// an exchange sees. After the script, CTS stays as its last entry said.

#include "sim/sim_board.h"

#include <cstddef>
#include <vector>

class TScriptedCtsBoard final : public TSimBoard {
public:
  explicit TScriptedCtsBoard(std::vector<bool> ctsOn) : Script_(std::move(ctsOn)) {}

  void Drive(const TSimOutputs& outputs) override {
    if (Last_.RTS && !outputs.RTS) ++Samples_;
    Last_ = outputs;
  }

  TModemLines Inputs() const override {
    TModemLines lines;
    if (Samples_ > 0 && !Script_.empty()) lines.CTS = Script_[std::min(Samples_, Script_.size()) - 1];
    return lines;
  }

private:
  std::vector<bool> Script_;
  std::size_t Samples_ = 0;
  TSimOutputs Last_;
};
