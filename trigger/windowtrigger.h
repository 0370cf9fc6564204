#pragma once
// The trigger box: an 11 by 11 window at a top corner of the main screen
// whose press toggles the palette.
#include "platform/framework/window.h"

class WindowTrigger : public platform::Window {
 public:
  WindowTrigger();
  void Event_Open() override;
  static platform::Ref<WindowTrigger> Instance();
};
