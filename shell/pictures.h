#pragma once
// The bundle's pictures by name: each is loaded on first use and kept; a
// picture that fails to load reads as nil and is tried again next time.
#include "platform/framework/graphics.h"
#include "platform/framework/ref.h"

namespace Pictures {

platform::Ref<platform::Picture> Toolbar1();
platform::Ref<platform::Picture> trafficlightsminimize1x();
platform::Ref<platform::Picture> trafficlightsminimizehover1x();
platform::Ref<platform::Picture> trafficlightsCloseHover();
platform::Ref<platform::Picture> trafficlightsCloseClicked();
platform::Ref<platform::Picture> NSInfo_1x();
platform::Ref<platform::Picture> WindowBoxes();
platform::Ref<platform::Picture> WindowBoxesRed();
platform::Ref<platform::Picture> enter();
platform::Ref<platform::Picture> ClearX();
platform::Ref<platform::Picture> BackSpace();
platform::Ref<platform::Picture> Icon300();

}  // namespace Pictures
