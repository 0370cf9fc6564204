#pragma once
// The control the trigger box carries, out of sight beside the box, with an
// idle timer of its own.
#include <functional>

#include "platform/framework/control.h"
#include "platform/framework/ref.h"
#include "platform/framework/timer.h"

class GetKeyState : public platform::Canvas {
 public:
  using platform::Canvas::Canvas;

  platform::Ref<platform::Timer> TimerMonitorMouse;

  // Declared for the box to attach to; nothing raises it.
  std::function<void()> RightClick;

  void Event_Open() override;
  void TimerMonitorMouse_Action(platform::Timer& sender);
};
