#pragma once
// The link an update uses, from the choice the user made.

#include "engine/links/link.h"

#include <memory>

std::unique_ptr<TLink> MakeLink(TLinkKind kind, TBupdate& engine);
