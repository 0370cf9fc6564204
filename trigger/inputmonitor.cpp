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
// The menu-bar pause ends on the first poll more than this many ticks after
// the pointer was last seen in the zone.
constexpr int64_t kMenuBarPause = 240;

// The poll's memory: one copy for the whole run, each starting at 0. Ticks
// count from system start, so the first press on each button is taken.
double menuclicked = 0;
bool PointerWasInZone = false;
bool ButtonWasDown = false;
double ButtonUnicodePageDown = 0;
double BtnBringFrontDown = 0;
double BtnBeforeDown = 0;
double BtnAfterDown = 0;

double Now() { return static_cast<double>(platform::Ticks()); }

// Whether the point lies on a control of the palette, all four edges
// included; controls are placed in the window's content area.
bool Over(const Window1& p, const platform::Control& ctl, int x, int y) {
  const int left = p.Left() + ctl.Left();
  const int top = p.Top() + ctl.Top();
  return left <= x && x <= left + ctl.Width() && top <= y && y <= top + ctl.Height();
}

// The palette's top strip, less the open span of the information icon,
// which handles its own clicks.
bool OverTitleStrip(const Window1& p, int x, int y) {
  const int infoLeft = p.Left() + p.CvsInfo->Left();
  return p.Top() <= y && y <= p.Top() + 27 && p.Left() <= x && x <= p.Left() + p.Width() &&
         (x <= infoLeft || x >= infoLeft + p.CvsInfo->Width());
}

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

// A pointer resting in the zone holds the pause until input moves it.
std::optional<int64_t> App::MenuBarPauseEnd() {
  if (!Module1::AppMenuClicked || PointerWasInZone) return std::nullopt;
  return static_cast<int64_t>(menuclicked) + kMenuBarPause + 1;
}

void App::TimerMonitorKeys_Action(platform::Timer& sender) {
  const int x = MouseX();
  const int y = MouseY();
  // The font button toggles its list, so it acts once a press, on the poll
  // that first sees the button down, however long the press lasts.
  const bool pressBegan = MouseDown() && !ButtonWasDown;
  ButtonWasDown = MouseDown();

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
  // buttons beneath it. A poll that input woke from a rest knows the
  // pointer stayed where the poll before it saw it until that input: one
  // last seen in the zone was there until now.
  const bool inZone = x <= 320 && y <= platform::Screen(0).AvailableTop;
  if (inZone) {
    Module1::AppMenuClicked = true;
    menuclicked = Now();
  } else if (PointerWasInZone && sender.WokenByInput()) {
    menuclicked = Now();
  }
  PointerWasInZone = inZone;
  if (Module1::AppMenuClicked) {
    if (menuclicked + kMenuBarPause < Now()) {
      Module1::AppMenuClicked = false;
      DebugLog("released menuclicked");
    }
    return;
  }

  // Every hit-test below needs the button down; the palette exists from the
  // application's Open on.
  if (!MouseDown() || !MainWindow) return;
  Window1& p = *MainWindow;

  // The set side of the pressed-cell handshake: the grid paints the cell
  // under the held button highlighted until the 10 ms poll sees it go up.
  // A font just picked from the list over the grid must not count as a
  // press on the grid.
  if (!p.LbxCharts->Visible() && !p.LbxFonts->Visible() && p.Visible() && Module1::ListBoxUp + 60 < Now() &&
      Over(p, *p.Listbox1, x, y)) {
    FrontWindowHook();
    Module1::Click = "ListBox1";
    Module1::InvertListBox1 = true;
    // The grid spans the palette's whole width: its own left is not counted.
    const int gx = x - p.Left();
    const int gy = y - (p.Top() + p.Listbox1->Top());
    Module1::laRow = p.Listbox1->RowFromXY(gx, gy);
    Module1::laColumn = p.Listbox1->ColumnFromXY(gx, gy);
    p.Listbox1->InvalidateCell(Module1::laRow, Module1::laColumn);
    TimerMonitorMouseUp->SetMode(platform::Timer::kModeMultiple);
  }

  // The buttons that act only through this poll. A held button other than
  // the font button repeats at its own rhythm; these tests do not look at the
  // palette's visibility, so a hidden palette's buttons answer too.
  if (pressBegan && Over(p, *p.BtnFont, x, y)) {
    p.FontButton_Action();
  } else if (ButtonUnicodePageDown + 2 < Now() && Over(p, *p.ButtonUnicodePage11, x, y)) {
    // Recorded only: the button's own click opens the block list.
    Module1::Click = "ButtonUnicodePage11";
    const int bx = x - (p.Left() + p.LbxCharts->Left());
    const int by = y - (p.Top() + p.LbxCharts->Top());
    Module1::laRow = p.LbxCharts->RowFromXY(bx, by);
    Module1::laColumn = p.LbxCharts->ColumnFromXY(bx, by);
    TimerMonitorMouseUp->SetMode(platform::Timer::kModeMultiple);
    ButtonUnicodePageDown = Now();
  } else if (BtnBringFrontDown + 10 < Now() && Over(p, *p.BtnBringFront, x, y)) {
    p.BtnBringFront_Action();
    BtnBringFrontDown = Now();
  } else if (BtnBeforeDown + 30 < Now() && Over(p, *p.BtnBefore, x, y)) {
    p.BtnBefore_Action();
    BtnBeforeDown = Now();
  } else if (BtnAfterDown + 30 < Now() && Over(p, *p.BtnAfter, x, y)) {
    p.BtnAfter_Action();
    BtnAfterDown = Now();
  } else if (OverTitleStrip(p, x, y)) {
    p.BtnBringFront_Action();
  }
}

void App::TimerMonitorMouseUp_Action(platform::Timer& sender) {
  if (MouseDown()) return;
  if (Module1::Click == "BoxTrigger") TogglePalette(*this);
  if (Module1::Click == "ListBox1") {
    FrontWindowHook();
    sender.SetMode(platform::Timer::kModeOff);
    Module1::InvertListBox1 = false;
    // The cell under the pointer now, which is the highlighted one unless
    // the pointer moved within the last poll or left the grid.
    const int x = MouseX() - MainWindow->Left();
    const int y = MouseY() - (MainWindow->Top() + MainWindow->Listbox1->Top());
    MainWindow->Listbox1->InvalidateCell(MainWindow->Listbox1->RowFromXY(x, y),
                                         MainWindow->Listbox1->ColumnFromXY(x, y));
    Module1::laRow = -1;
    Module1::laColumn = -1;
  }
  sender.SetMode(platform::Timer::kModeOff);
}

void App::TimerMonitorKeyUp_Action(platform::Timer& sender) {
  if (Module1::Click == "KeyTrigger" && !(AsyncOptionKey() && AsyncControlKey())) {
    DebugLog("key");
    TogglePalette(*this);
    sender.SetMode(platform::Timer::kModeOff);
  }
}
