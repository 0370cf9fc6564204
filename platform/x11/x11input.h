#pragma once
#include <memory>

#include "platform/framework/input.h"

namespace platform {
// Global input read from the X server; nullptr when no display opens.
std::unique_ptr<GlobalInput> MakeX11GlobalInput();
}  // namespace platform
