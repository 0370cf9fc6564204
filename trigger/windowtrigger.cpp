#include "trigger/windowtrigger.h"

#include "platform/framework/screen.h"
#include "platform/framework/text.h"
#include "shell/module1.h"

WindowTrigger::WindowTrigger() {
  SetWidth(11);
  SetHeight(11);
  SetFrame(platform::WindowFrame::PlainBox);
  SetTitle("T");
  SetResizable(false);
  SetBackColor(platform::RGB(76, 76, 76));
}

void WindowTrigger::Event_Open() {
  SetAlphaValue(0.9);
  SetLevel(platform::WindowLevel::Help);
  if (platform::EqualsIgnoreCase(Module1::Corner(), "left") || Module1::Corner().empty()) {
    SetLeft(platform::Screen(0).AvailableLeft);
  } else {
    SetLeft(platform::Screen(0).AvailableLeft + platform::Screen(0).AvailableWidth - 11);
  }
  SetTop(0);
}

platform::Ref<WindowTrigger> WindowTrigger::Instance() { return platform::ImplicitInstance<WindowTrigger>(); }
