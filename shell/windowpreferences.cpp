#include "shell/windowpreferences.h"

WindowPreferences::WindowPreferences() {
  SetFrame(platform::WindowFrame::MovableModal);
  SetWidth(342);
  SetHeight(130);
  SetTitle("Untitled");
}

platform::Ref<WindowPreferences> WindowPreferences::Instance() {
  return platform::ImplicitInstance<WindowPreferences>();
}
