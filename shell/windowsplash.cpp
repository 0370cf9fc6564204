/*
 * Shows the splash: a plain box with the Icon300 backdrop and a label, plus a three-second
 * single-shot timer that closes the window. Event_Open fills the label with the version and
 * centres the window on screen 0.
 */
#include "shell/windowsplash.h"

#include <cmath>

#include "platform/framework/screen.h"
#include "shell/app.h"
#include "shell/pictures.h"

WindowSplash::WindowSplash() {
  SetBackdrop(Pictures::Icon300());
  SetWidth(285);
  SetHeight(322);
  SetFrame(platform::WindowFrame::PlainBox);
  SetTitle("Tovalith");
  SetBackColor(platform::RGB(255, 255, 255));

  Label1 = AddControl<platform::Label>("Label1");
  Label1->SetBounds(51, 304, 200, 20);
  Label1->SetAlignment(platform::Label::Alignment::Left);

  Timer1 = platform::MakeRef<platform::Timer>();
  Timer1->Action = [this](platform::Timer& sender) { Timer1_Action(sender); };
  Timer1->SetPeriod(3000);
  Timer1->SetMode(platform::Timer::kModeSingle);
}

void WindowSplash::Timer1_Action(platform::Timer& /*sender*/) { Close(); }

void WindowSplash::Event_Open() {
  Label1->SetText("Tovalith " + App::Instance().Version);
  // Centred on the full screen size: on a 1440 by 900 screen, left is lround(577.5) = 578 and top
  // is 289.
  SetLeft(static_cast<int>(std::lround((platform::Screen(0).Width - Width()) / 2.0)));
  SetTop(static_cast<int>(std::lround((platform::Screen(0).Height - Height()) / 2.0)));
}

platform::Ref<WindowSplash> WindowSplash::Instance() { return platform::ImplicitInstance<WindowSplash>(); }
