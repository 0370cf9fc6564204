#include "trigger/getkeystate.h"

void GetKeyState::Event_Open() {
  TimerMonitorMouse = platform::MakeRef<platform::Timer>();
  TimerMonitorMouse->SetPeriod(20);
  TimerMonitorMouse->SetMode(platform::Timer::kModeMultiple);
  // Its action does nothing: it need not wake the program.
  TimerMonitorMouse->RestWhileInputIdle();
  TimerMonitorMouse->Action = [this](platform::Timer& sender) { TimerMonitorMouse_Action(sender); };
}

void GetKeyState::TimerMonitorMouse_Action(platform::Timer& /*sender*/) {}
