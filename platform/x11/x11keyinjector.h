#pragma once
// The key injection seam for an X server, through XTest.
#include <memory>

#include "platform/kit/keyinjector.h"

namespace platform {

// Opens its own connection to the named display, or to the one in DISPLAY
// when no name is given; null when the display cannot be opened or has no
// XTest.
std::unique_ptr<KeyInjector> MakeX11KeyInjector(const char* displayName = nullptr);

}  // namespace platform
