#pragma once
// Screens, in global coordinates whose origin is the top-left corner of
// screen 0, the primary screen.
#include <optional>

namespace platform {

struct ScreenInfo {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // The part that panels and docks leave free.
  int AvailableLeft = 0;
  int AvailableTop = 0;
  int AvailableWidth = 0;
  int AvailableHeight = 0;
};

// Screen 0 is the primary screen; read afresh on every call.
ScreenInfo Screen(int index);

// A point in the window system's own coordinates: those of the X root
// window, which the toolkit's windows and the global input seam use.
struct DesktopPoint {
  int x = 0;
  int y = 0;
};

// Where screen 0's top-left corner lies in the window system's
// coordinates; a global coordinate is the window system's minus this point.
// Read afresh on every call, so a monitor added, removed or made primary
// while the program runs counts at once.
DesktopPoint GlobalOrigin();

// Makes every screen read as the given one, for tests; nothing restores.
void OverrideScreen(std::optional<ScreenInfo> screen);

}  // namespace platform
