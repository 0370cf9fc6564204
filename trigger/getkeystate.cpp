#include "trigger/getkeystate.h"

void GetKeyState::Event_Open() {
  TimerMonitorMouse = platform::MakeRef<platform::Timer>();
  TimerMonitorMouse->SetPeriod(20);
  TimerMonitorMouse->SetMode(platform::Timer::kModeMultiple);
  TimerMonitorMouse->Action = [this](platform::Timer& sender) { TimerMonitorMouse_Action(sender); };
}

void GetKeyState::TimerMonitorMouse_Action(platform::Timer& /*sender*/) {}
