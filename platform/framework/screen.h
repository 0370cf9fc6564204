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

// Makes every screen read as the given one, for tests; nothing restores.
void OverrideScreen(std::optional<ScreenInfo> screen);

}  // namespace platform
