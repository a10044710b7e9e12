#include "engine/bupdate.h"

#include "engine/links/default_link.h"

TBupdate::TBupdate(TWindowServices& main, TTiming& timing)
    : Main(main), Timing(timing), DefaultLink_(std::make_unique<TDefaultLink>(*this)), Link_(DefaultLink_.get()) {
  FlashImage.fill(0xFF);
}

TBupdate::~TBupdate() = default;
