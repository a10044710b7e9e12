#include "engine/links/make_link.h"

#include "engine/links/bitbang_link.h"
#include "engine/links/default_link.h"
#include "engine/links/fast_link.h"

std::unique_ptr<TLink> MakeLink(TLinkKind kind, TComPort& port, TTiming& timing, TBitBangAdapter* adapter,
                                const char* bitBangRemedy) {
  switch (kind) {
    case TLinkKind::Fast: return std::make_unique<TFastLink>(port, timing);
    case TLinkKind::BitBang:
      return std::make_unique<TBitBangLink>(port, adapter, timing, 1,
                                            bitBangRemedy ? bitBangRemedy : BitBangRemedyInWindow);
    case TLinkKind::Default: break;
  }
  return std::make_unique<TDefaultLink>(port, timing);
}
