#pragma once
// The key injection seam for an X server, through XTest.
#include <memory>

#include "platform/kit/keyinjector.h"

namespace platform {

// Sends to the named display, or to the one in DISPLAY when no name is
// given, through a connection of its own that it opens for the first key;
// null when the display cannot be opened or has no XTest.
std::unique_ptr<KeyInjector> MakeX11KeyInjector(const char* displayName = nullptr);

}  // namespace platform
