#pragma once
// The global input seam read from an X server.
#include <memory>

#include "platform/framework/input.h"

namespace platform {

// Opens its own connection to the named display, or to the one in DISPLAY
// when no name is given; null when the display cannot be opened.
std::unique_ptr<GlobalInput> MakeX11GlobalInput(const char* displayName = nullptr);

// Whether the display in DISPLAY accepts a connection.
bool X11DisplayReachable();

}  // namespace platform
