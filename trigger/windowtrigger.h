#pragma once
// The trigger box: an 11 by 11 window at a top corner of the main screen.
// Its plain press is seen by the input monitor, which toggles the palette
// on release; the box's own events only serve the contextual click.
#include "platform/framework/window.h"
#include "trigger/getkeystate.h"

class WindowTrigger : public platform::Window {
 public:
  WindowTrigger();

  // The box is a square this many pixels wide, at this top edge.
  static constexpr int kSide = 11;
  static constexpr int kTop = 0;

  platform::Ref<GetKeyState> GetKeyState1;

  void GetKeyState1_RightClick(GetKeyState& control);
  void Event_Open() override;
  void Event_Paint(platform::Graphics& g) override;
  void Event_MouseEnter() override;
  void Event_Activate() override;
  bool Event_MouseDown(int x, int y) override;
  bool Event_ConstructContextualMenu(platform::MenuItem& base, int x, int y) override;
  bool Event_ContextualMenuAction(platform::MenuItem& hitItem) override;

  static platform::Ref<WindowTrigger> Instance();
};
