#include "trigger/windowtrigger.h"

#include "palette/window1.h"
#include "platform/framework/menu.h"
#include "platform/framework/screen.h"
#include "platform/framework/system.h"
#include "platform/framework/text.h"
#include "shell/app.h"
#include "shell/module1.h"
#include "shell/processmanagementwfs.h"
#include "shell/windowpreferences.h"

WindowTrigger::WindowTrigger() {
  SetWidth(kSide);
  SetHeight(kSide);
  SetFrame(platform::WindowFrame::PlainBox);
  SetTitle("T");
  SetResizable(false);
  SetBackColor(platform::RGB(76, 76, 76));

  // Lies wholly right of the 11-pixel content area: never seen, never hit.
  GetKeyState1 = AddControl<GetKeyState>("GetKeyState1");
  GetKeyState1->SetBounds(55, -30, 44, 41);
  GetKeyState1->RightClick = [this] { GetKeyState1_RightClick(*GetKeyState1); };
}

void WindowTrigger::GetKeyState1_RightClick(GetKeyState& /*control*/) {}

void WindowTrigger::Event_Open() {
  SetAlphaValue(0.9);
  SetLevel(platform::WindowLevel::Help);
  // Unlike the corner setter, which only knows "Right", the box opens on the
  // right for any value that is not "left" or empty.
  if (platform::EqualsIgnoreCase(Module1::Corner(), "left") || Module1::Corner().empty()) {
    SetLeft(platform::Screen(0).AvailableLeft);
  } else {
    SetLeft(platform::Screen(0).AvailableLeft + platform::Screen(0).AvailableWidth - 11);
  }
  // The top of the screen itself, over the menu bar's strip.
  SetTop(kTop);
}

void WindowTrigger::Event_Paint(platform::Graphics& g) {
  g.SetForeColor(platform::RGB(255, 255, 255));
  g.SetBold(true);
  g.SetTextSize(9);
  g.DrawString("T", 2, static_cast<int>(g.TextAscent() + 1));
}

void WindowTrigger::Event_MouseEnter() { Module1::FrontHandle = ProcessManagementWFS::GetFrontmostWindowHandle(); }

void WindowTrigger::Event_Activate() { ProcessManagementWFS::BringToFrontCallback(Module1::FrontHandle, 0); }

// A plain press belongs to the input monitor, which toggles the palette when
// the button comes up.
bool WindowTrigger::Event_MouseDown(int /*x*/, int /*y*/) {
  if (IsContextualClick()) platform::System::DebugLog("right click");
  return false;
}

// The menu is built afresh at every click, so a changed translation shows
// at the next one.
bool WindowTrigger::Event_ConstructContextualMenu(platform::MenuItem& base, int /*x*/, int /*y*/) {
  const platform::Ref<platform::MenuBar> menuBar = App::Instance().MenuBar();
  base.Append(platform::MakeRef<platform::MenuItem>(menuBar->FindItem("FileLoadState")->Text));
  base.Append(platform::MakeRef<platform::MenuItem>(menuBar->FindItem("FileSaveState")->Text));
  base.Append(platform::MakeRef<platform::MenuItem>(Module1::ShowTovalith()));
  base.Append(platform::MakeRef<platform::MenuItem>(menuBar->FindItem("FileAboutTovalith")->Text));
  base.Append(platform::MakeRef<platform::MenuItem>(Module1::Options()));
  base.Append(platform::MakeRef<platform::MenuItem>(menuBar->FindItem("FileQuit")->Text));
  // The window layer shows the menu only when asked to.
  return true;
}

// The item texts came from the menu bar; they are matched against the
// localizable texts themselves, which the menu bar's items carry.
bool WindowTrigger::Event_ContextualMenuAction(platform::MenuItem& hitItem) {
  using platform::EqualsIgnoreCase;
  const std::string& text = hitItem.Text;
  if (EqualsIgnoreCase(text, Module1::LoadState())) {
    App::Instance().FileLoadStateMethod();
  } else if (EqualsIgnoreCase(text, Module1::SaveState())) {
    App::Instance().FileSaveStateMethod();
  } else if (EqualsIgnoreCase(text, Module1::AboutTovalith())) {
    App::Instance().FileAboutTovalithMethod();
  } else if (EqualsIgnoreCase(text, Module1::ShowTovalith())) {
    App::Instance().MainWindow->SetVisible(true);
  } else if (EqualsIgnoreCase(text, "&Quit")) {
    App::Instance().Quit();
  } else if (EqualsIgnoreCase(text, Module1::Options())) {
    WindowPreferences::Instance()->Show();
  }
  return false;
}

platform::Ref<WindowTrigger> WindowTrigger::Instance() { return platform::ImplicitInstance<WindowTrigger>(); }
