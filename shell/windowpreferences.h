#pragma once
// The Preferences window: the trigger corner and the start-at-login choice.
#include "platform/framework/window.h"

class WindowPreferences : public platform::Window {
 public:
  WindowPreferences();
  static platform::Ref<WindowPreferences> Instance();
};
