#pragma once
#include <memory>

#include "platform/kit/keyinjector.h"

namespace platform {
// Key injection through XTest; nullptr when no display opens.
std::unique_ptr<KeyInjector> MakeX11KeyInjector();
}  // namespace platform
