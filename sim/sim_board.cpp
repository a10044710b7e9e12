#include "sim/sim_board.h"

TTargetBoard::TTargetBoard(std::shared_ptr<TAvrTarget> target) : Target_(std::move(target)) {}

// The board's line drivers invert DTR and RTS; the break condition holds
// RESET high so that the controller runs while no one programs it.
void TTargetBoard::Drive(const TSimOutputs& outputs) { Target_->SetPins(!outputs.DTR, !outputs.RTS, outputs.Break); }

// MISO low pulls CTS on; a MISO that nothing drives leaves CTS off.
TModemLines TTargetBoard::Inputs() const {
  TModemLines lines;
  const std::optional<bool> miso = Target_->Miso();
  lines.CTS = miso.has_value() && !*miso;
  return lines;
}

void TLoopbackPlug::Drive(const TSimOutputs& outputs) { Outputs_ = outputs; }

TModemLines TLoopbackPlug::Inputs() const {
  TModemLines lines;
  lines.CTS = Outputs_.RTS;
  lines.DSR = Outputs_.DTR;
  lines.RLSD = Outputs_.DTR;
  return lines;
}
