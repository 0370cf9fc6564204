/*
 * Runs the information window that sits beside the palette. The constructor builds a 530 by 732
 * floating window holding the help page view and two buttons, plus a one-minute single-shot timer
 * that closes the window; every mouse move restarts that timer. The view loads the localized page
 * from the bundle's Resources folder when it opens. Each move puts the window back against the
 * palette, on the side the trigger corner picks, and closing stops the timer and clears the
 * palette's link to this window.
 */
#include "shell/info.h"

#include <cmath>

#include "palette/window1.h"
#include "platform/framework/dialogs.h"
#include "platform/framework/system.h"
#include "platform/framework/text.h"
#include "shell/app.h"
#include "shell/module1.h"
#include "shell/processmanagementwfs.h"
#include "shell/tpsf.h"
#include "shell/windowpreferences.h"

namespace {

// One minute; the timer is single-shot, so it fires once unless a mouse move restarts it first.
constexpr int kIdleMilliseconds = 60000;

// Both edges count as inside, so a release on the last pixel row or column
// still acts.
bool ReleasedInside(const platform::Control& button, int x, int y) {
  // For the 147 by 20 buttons, a release at (147, 20) acts, while one at (148, 5) or (-1, 5) does
  // not.
  return x >= 0 && x <= button.Width() && y >= 0 && y <= button.Height();
}

}  // namespace

Info::Info() {
  SetFrame(platform::WindowFrame::GlobalFloating);
  SetWidth(530);
  SetHeight(732);
  SetTitle("Info");
  SetBackColor(platform::RGB(255, 255, 255));

  TimerTimeOut = platform::MakeRef<platform::Timer>();
  TimerTimeOut->SetPeriod(kIdleMilliseconds);
  TimerTimeOut->SetMode(platform::Timer::kModeSingle);
  TimerTimeOut->Action = [this](platform::Timer& sender) { TimerTimeOut_Action(sender); };

  PbTovalithDotCom = AddControl<platform::PushButton>("PbTovalithDotCom");
  PbTovalithDotCom->SetBounds(363, 692, 147, 20);
  PbTovalithDotCom->SetCaption("tovalith.org");
  PbTovalithDotCom->MouseDown = [this](int x, int y) { return PbTovalithDotCom_MouseDown(x, y); };
  PbTovalithDotCom->MouseUp = [this](int x, int y) { PbTovalithDotCom_MouseUp(x, y); };

  PbOptions = AddControl<platform::PushButton>("PbOptions");
  PbOptions->SetBounds(20, 692, 147, 20);
  // This caption lasts only until the button opens: its Open handler replaces it with the
  // Preferences text.
  PbOptions->SetCaption(Module1::Options());
  PbOptions->MouseDown = [this](int x, int y) { return PbOptions_MouseDown(x, y); };
  PbOptions->MouseUp = [this](int x, int y) { PbOptions_MouseUp(x, y); };
  PbOptions->Open = [this] { PbOptions_Open(); };

  // Two pixels past the left edge and one past the right, so no border of
  // the view shows.
  HTMLViewer1 = AddControl<platform::HTMLViewer>("HTMLViewer1");
  HTMLViewer1->SetBounds(-2, 0, 533, 677);
  HTMLViewer1->Open = [this] { HTMLViewer1_Open(); };
}

void Info::TimerTimeOut_Action(platform::Timer& /*sender*/) { Close(); }

// Claims the press, so the MouseUp handler below decides on the release whether to act.
bool Info::PbTovalithDotCom_MouseDown(int /*x*/, int /*y*/) { return true; }

void Info::PbTovalithDotCom_MouseUp(int x, int y) {
  if (!ReleasedInside(*PbTovalithDotCom, x, y)) return;
  // The window closes before the site opens; ShowWebSite itself tells the user when no browser
  // starts.
  Close();
  App::ShowWebSite();
}

bool Info::PbOptions_MouseDown(int /*x*/, int /*y*/) { return true; }

void Info::PbOptions_MouseUp(int x, int y) {
  if (!ReleasedInside(*PbOptions, x, y)) return;
  platform::ImplicitInstance<WindowPreferences>()->Show();
}

void Info::PbOptions_Open() { PbOptions->SetCaption(Module1::Preferences()); }

void Info::HTMLViewer1_Open() {
  const platform::Ref<platform::FolderItem> resources = TPSF::Resources();
  // The page's file name is itself a localized text, so each language can have its own page in
  // Resources.
  HTMLViewer1->LoadURL(resources->Child(Module1::InfoPage())->URLPath());
}

void Info::Event_MouseMove(int /*x*/, int /*y*/) {
  // Switching the timer off and back to single restarts the full minute from this move.
  TimerTimeOut->SetMode(platform::Timer::kModeOff);
  TimerTimeOut->SetMode(platform::Timer::kModeSingle);
}

void Info::Event_Close() {
  // Stops the idle timeout, which would otherwise still call Close when its minute ran out.
  TimerTimeOut->SetMode(platform::Timer::kModeOff);
  App::Instance().MainWindow->nFo = nullptr;
}

// Both this and Activate call a hook that does nothing here, passing FrontHandle, which stays 0.
void Info::Event_MouseEnter() { ProcessManagementWFS::BringToFrontCallback(Module1::FrontHandle, 0); }

void Info::Event_Open() {
  SetLevel(platform::WindowLevel::Help);
  SetTitledClosableOnly();
  SetLeft(0);
  SetTop(0);
}

void Info::Event_Activate() { ProcessManagementWFS::BringToFrontCallback(Module1::FrontHandle, 0); }

void Info::Event_Moved() {
  const Window1& palette = *App::Instance().MainWindow;
  // Right corner: the window goes to the palette's left, so a palette at 1240 and this width of
  // 530 give 710. Otherwise it starts at the palette's right edge, so 0 + 200 gives 200. The top
  // always sits 27 pixels under the palette's top.
  if (platform::EqualsIgnoreCase(Module1::Corner(), "Right")) {
    SetLeft(palette.Left() - Width());
  } else {
    SetLeft(palette.Left() + palette.Width());
  }
  SetTop(palette.Top() + 27);
}

bool Info::Event_MouseDown(int /*x*/, int /*y*/) {
  // Only logged; returning false leaves the press unhandled.
  platform::System::DebugLog("Info.MouseDown");
  return false;
}

void Info::Event_Resized() {
  // The layout's own sizing comes before the controls exist and places them
  // itself.
  if (!HTMLViewer1) return;
  // The view follows all four edges; the buttons stay centred in the strip
  // below it.
  HTMLViewer1->SetBounds(-2, 0, Width() + 3, Height() - 55);
  // At the built size of 530 by 732 the view is 533 by 677 and the web button's left is 363. The
  // strip is 732 - 677 - 20 = 35, so the top is lround(677 + 17.5) = 695. The options button keeps
  // its left and takes the same top.
  PbTovalithDotCom->SetLeft(Width() - 167);
  const double strip = Height() - HTMLViewer1->Height() - PbTovalithDotCom->Height();
  PbTovalithDotCom->SetTop(static_cast<int>(std::lround(HTMLViewer1->Height() + strip / 2)));
  PbOptions->SetTop(PbTovalithDotCom->Top());
}
