#pragma once
// The splash window shown when the login item starts Tovalith: the splash
// picture with the product name and version, centred, gone after three
// seconds.
#include "platform/framework/control.h"
#include "platform/framework/timer.h"
#include "platform/framework/window.h"

class WindowSplash : public platform::Window {
 public:
  WindowSplash();

  platform::Ref<platform::Label> Label1;
  platform::Ref<platform::Timer> Timer1;

  void Timer1_Action(platform::Timer& sender);
  void Event_Open() override;

  static platform::Ref<WindowSplash> Instance();
};
