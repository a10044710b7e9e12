#include "ui/link_choice.h"

TLinkKind LinkOf(const TLinkSwitches& switches) {
  if (switches.FtdiLink) return TLinkKind::BitBang;
  return switches.FastLink ? TLinkKind::Fast : TLinkKind::Default;
}

TLinkSwitches SwitchesFor(TLinkKind kind, const TLinkSwitches& before) {
  if (LinkOf(before) == kind) return before;
  switch (kind) {
    case TLinkKind::BitBang: return {before.FastLink, true};
    case TLinkKind::Fast: return {true, false};
    default: return {false, false};
  }
}
