#include "engine/bupdate.h"

#include <stdexcept>

TBupdate::TBupdate(TRunObserver& observer, TTiming& timing) : Observer(observer), Timing(timing) {
  FlashImage.fill(0xFF);
}

const TCpuType& TBupdate::Cpu() const {
  if (Controller == nullptr) throw std::logic_error("no controller identified");
  return *Controller;
}
