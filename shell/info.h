#pragma once
// The information window: the help page beside the palette, with a button
// to the web site and one to the Preferences window.
#include "platform/framework/htmlviewer.h"
#include "platform/framework/pushbutton.h"
#include "platform/framework/timer.h"
#include "platform/framework/window.h"

class Info : public platform::Window {
 public:
  Info();

  // Closes the window after a minute without mouse movement.
  platform::Ref<platform::Timer> TimerTimeOut;
  platform::Ref<platform::PushButton> PbTovalithDotCom;
  platform::Ref<platform::PushButton> PbOptions;
  platform::Ref<platform::HTMLViewer> HTMLViewer1;

  void TimerTimeOut_Action(platform::Timer& sender);
  bool PbTovalithDotCom_MouseDown(int x, int y);
  void PbTovalithDotCom_MouseUp(int x, int y);
  bool PbOptions_MouseDown(int x, int y);
  void PbOptions_MouseUp(int x, int y);
  void PbOptions_Open();
  void HTMLViewer1_Open();
  void Event_MouseMove(int x, int y) override;
  void Event_Close() override;
  void Event_MouseEnter() override;
  void Event_Open() override;
  void Event_Activate() override;
  void Event_Moved() override;
  bool Event_MouseDown(int x, int y) override;
  void Event_Resized() override;
};
