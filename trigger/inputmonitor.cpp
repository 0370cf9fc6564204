// The input monitor: the 5 ms poll of the global mouse and keyboard state
// and the two release polls it arms, with the palette toggle they share.
#include "palette/window1.h"
#include "platform/framework/clock.h"
#include "platform/framework/screen.h"
#include "platform/framework/system.h"
#include "platform/framework/timer.h"
#include "shell/app.h"
#include "shell/info.h"
#include "shell/module1.h"
#include "shell/processmanagementwfs.h"
#include "trigger/windowtrigger.h"

using platform::Keyboard::AsyncCommandKey;
using platform::Keyboard::AsyncControlKey;
using platform::Keyboard::AsyncKeyDown;
using platform::Keyboard::AsyncOptionKey;
using platform::System::DebugLog;
using platform::System::MouseDown;
using platform::System::MouseX;
using platform::System::MouseY;

namespace {

constexpr int kEscape = 53;
constexpr int kKeypadDivide = 75;

// The poll's memory: one copy for the whole run, each starting at 0. Ticks
// count from system start, so the first press on each button is taken.
double menuclicked = 0;
double FontButtonDown = 0;
double ButtonUnicodePageDown = 0;
double BtnBringFrontDown = 0;
double BtnBeforeDown = 0;
double BtnAfterDown = 0;

double Now() { return static_cast<double>(platform::Ticks()); }

void FrontWindowHook() { ProcessManagementWFS::BringToFrontCallback(Module1::FrontHandle, 0); }

// Shared by the box and the chord; unlike the re-open request, hiding leaves
// an open information window open.
void TogglePalette(App& app) {
  if (!app.MainWindow) {
    app.MainWindow = platform::New<Window1>();
    app.MainWindow->Show();
  } else if (app.MainWindow->Visible()) {
    app.MainWindow->SetVisible(false);
  } else {
    DebugLog("montre toi");
    app.MainWindow->SetVisible(true);
    app.MainWindow->Show();
  }
  FrontWindowHook();
}

}  // namespace

void App::TimerMonitorKeys_Action(platform::Timer& /*sender*/) {
  const int x = MouseX();
  const int y = MouseY();

  // Trigger recognition. Neither test waits for a change: while the chord or
  // the press lasts, every poll records it and arms its release poll again.
  if (AsyncOptionKey() && AsyncControlKey() && !AsyncKeyDown(kKeypadDivide) && !AsyncCommandKey()) {
    Module1::Click = "KeyTrigger";
    TimerMonitorKeyUp->SetMode(platform::Timer::kModeMultiple);
  } else if (MouseDown()) {
    const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
    // The right edge counts, the bottom edge does not.
    if (box->Left() <= x && x <= box->Left() + box->Width() && box->Top() <= y && y < box->Top() + box->Height()) {
      Module1::Click = "BoxTrigger";
      TimerMonitorMouseUp->SetMode(platform::Timer::kModeMultiple);
    }
  }

  // No debounce: the palette is hidden again, and logged, on every poll
  // while Escape is held.
  if (AsyncKeyDown(kEscape) && MainWindow) {
    DebugLog("ESC detected -- Closing MainWindow.");
    MainWindow->SetVisible(false);
    if (MainWindow->nFo) {
      MainWindow->nFo->Close();
      MainWindow->nFo = nullptr;
    }
  }

  // The pointer merely passing over the left of the menu bar pauses the
  // palette's hit-tests, so a menu chosen there does not press the palette
  // buttons beneath it.
  if (x <= 320 && y <= platform::Screen(0).AvailableTop) {
    Module1::AppMenuClicked = true;
    menuclicked = Now();
  }
  if (Module1::AppMenuClicked) {
    if (menuclicked + 240 < Now()) {
      Module1::AppMenuClicked = false;
      DebugLog("released menuclicked");
    }
    return;
  }
}

void App::TimerMonitorMouseUp_Action(platform::Timer& sender) {
  if (MouseDown()) return;
  if (Module1::Click == "BoxTrigger") TogglePalette(*this);
  sender.SetMode(platform::Timer::kModeOff);
}

void App::TimerMonitorKeyUp_Action(platform::Timer& sender) {
  if (Module1::Click == "KeyTrigger" && !(AsyncOptionKey() && AsyncControlKey())) {
    DebugLog("key");
    TogglePalette(*this);
    sender.SetMode(platform::Timer::kModeOff);
  }
}
