/*
 * Serves bundle pictures by name, each from its own cache slot, loading a picture only while its
 * slot is still empty.
 */
#include "shell/pictures.h"

namespace Pictures {
namespace {

platform::Ref<platform::Picture> Cached(platform::Ref<platform::Picture>& slot, const char* name) {
  if (!slot) slot = platform::LoadBundlePicture(name);
  return slot;
}

}  // namespace

// Each generated function keeps its own static slot, and the function's name, turned into a
// string, is the picture's name in the bundle.
#define TOVALITH_PICTURE(name)                   \
  platform::Ref<platform::Picture> name() {      \
    static platform::Ref<platform::Picture> slot; \
    return Cached(slot, #name);                  \
  }

TOVALITH_PICTURE(Toolbar1)
TOVALITH_PICTURE(trafficlightsminimize1x)
TOVALITH_PICTURE(trafficlightsminimizehover1x)
TOVALITH_PICTURE(trafficlightsCloseHover)
TOVALITH_PICTURE(trafficlightsCloseClicked)
TOVALITH_PICTURE(NSInfo_1x)
TOVALITH_PICTURE(WindowBoxes)
TOVALITH_PICTURE(WindowBoxesRed)
TOVALITH_PICTURE(enter)
TOVALITH_PICTURE(ClearX)
TOVALITH_PICTURE(BackSpace)
TOVALITH_PICTURE(Icon300)

#undef TOVALITH_PICTURE

}  // namespace Pictures
