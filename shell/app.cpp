#include "shell/app.h"

#include "palette/statefile.h"
#include "palette/window1.h"
#include "platform/framework/clock.h"
#include "platform/framework/dialogs.h"
#include "platform/framework/menu.h"
#include "platform/framework/screen.h"
#include "platform/framework/system.h"
#include "platform/framework/text.h"
#include "platform/framework/textstream.h"
#include "platform/framework/window.h"
#include "shell/info.h"
#include "shell/module1.h"
#include "shell/windowpreferences.h"
#include "shell/windowsplash.h"
#include "trigger/windowtrigger.h"

using platform::System::CommandLine;
using platform::System::DebugLog;

namespace {

// "text/tab-separated-values" with soft hyphens: the dialogs show it as the
// name of the files they offer.
constexpr const char* kStateFileFilter = "text/tab\u00ADseparated\u00ADvalues";

// No window of the program says where it is or how it ends: started from a
// terminal, it says so there, once the box stands in its corner.
void TellTheTerminalHowToUseIt() {
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  const platform::ScreenInfo screen = platform::Screen(0);
  const bool left = box->Left() + box->Width() / 2 < screen.Left + screen.Width / 2;
  platform::System::TellTerminal(std::string("Tovalith runs: click the small \"T\" box in the top ") +
                                 (left ? "left" : "right") +
                                 " corner of the primary screen, or press Alt+Ctrl, to show or hide the palette; "
                                 "to quit, right-click the box and choose Quit.");
}

}  // namespace

App::App() = default;

App& App::Instance() { return static_cast<App&>(platform::Application::Current()); }

void App::BindMenuHandlers() {
  MenuBar()->FindItem("FileAboutTovalith")->Action = [this] { return FileAboutTovalith_Action(); };
  MenuBar()->FindItem("FileSaveState")->Action = [this] { return FileSaveState_Action(); };
  MenuBar()->FindItem("FileLoadState")->Action = [this] { return FileLoadState_Action(); };
  MenuBar()->FindItem("FilePreferences")->Action = [this] { return FilePreferences_Action(); };
}

void App::Event_Open() {
  Version = std::to_string(MajorVersion()) + "." + std::to_string(MinorVersion()) + "." + std::to_string(BugVersion());

  TimerMonitorKeys = platform::MakeRef<platform::Timer>();
  TimerMonitorKeys->Action = [this](platform::Timer& sender) { TimerMonitorKeys_Action(sender); };
  TimerMonitorKeys->SetPeriod(5);
  TimerMonitorKeys->SetMode(platform::Timer::kModeMultiple);
  // A poll that read no button and no key down finds the same until input
  // comes, or until the menu-bar pause ends, which time alone does once the
  // pointer has left the zone.
  TimerMonitorKeys->RestWhileInputIdle(&App::MenuBarPauseEnd);
  // A box press or chord made while the program was busy (reading the fonts
  // after the first frame, say) is over before the next poll: it is
  // answered when the poll runs again.
  TimerMonitorKeys->CatchUpOnInput();

  TimerMonitorMouseUp = platform::MakeRef<platform::Timer>();
  TimerMonitorMouseUp->Action = [this](platform::Timer& sender) { TimerMonitorMouseUp_Action(sender); };
  TimerMonitorMouseUp->SetPeriod(10);
  TimerMonitorMouseUp->SetMode(platform::Timer::kModeOff);

  TimerMonitorKeyUp = platform::MakeRef<platform::Timer>();
  TimerMonitorKeyUp->Action = [this](platform::Timer& sender) { TimerMonitorKeyUp_Action(sender); };
  TimerMonitorKeyUp->SetPeriod(100);
  TimerMonitorKeyUp->SetMode(platform::Timer::kModeOff);
  // Left on after another press replaced the chord, it has nothing to do
  // until the poll records the next chord and arms it again. The chord's
  // release is seen at once, not at the next tick.
  TimerMonitorKeyUp->RestWhileInputIdle();
  TimerMonitorKeyUp->FireOnKeyRelease();

  WindowTrigger::Instance()->Show();

  MainWindow = platform::New<Window1>();
  MainWindow->Show();

  DebugLog("--- Tovalith --- " + std::to_string(platform::Ticks()) + " " + CommandLine());

  if (platform::Contains(CommandLine(), "Helper-launched")) {
    MainWindow->SetVisible(false);
    WindowSplash::Instance()->Show();
  }
  TellTheTerminalHowToUseIt();
}

void App::Event_Close() { TimerMonitorKeys->Action = nullptr; }

bool App::Event_HandleAppleEvent(const std::string& eventClass, const std::string& eventID) {
  if (eventClass != "aevt" || eventID != "rapp") return false;
  if (!MainWindow) {
    MainWindow = platform::New<Window1>();
    MainWindow->Show();
  } else if (!MainWindow->Visible()) {
    MainWindow->Show();
  } else {
    MainWindow->SetVisible(false);
    if (MainWindow->nFo) {
      MainWindow->nFo->Close();
      MainWindow->nFo = nullptr;
    }
  }
  return false;
}

bool App::FileAboutTovalith_Action() {
  FileAboutTovalithMethod();
  return true;
}

bool App::FileSaveState_Action() {
  FileSaveStateMethod();
  return true;
}

bool App::FileLoadState_Action() {
  FileLoadStateMethod();
  return true;
}

bool App::FilePreferences_Action() {
  WindowPreferences::Instance()->Show();
  return true;
}

void App::FileLoadStateMethod() {
  Module1::AppMenuClicked = false;
  const platform::Ref<platform::FolderItem> file = platform::GetOpenFolderItem(kStateFileFilter);
  if (file && file->Exists() && MainWindow) MainWindow->RestoreState(*file, 3);
}

void App::FileSaveStateMethod() {
  Module1::AppMenuClicked = false;
  const platform::Ref<platform::FolderItem> file = platform::GetSaveFolderItem(kStateFileFilter, "TovalithState.tsv");
  if (!file || !MainWindow) return;
  try {
    StateFile::Write(*file, {{"CurrentFont", MainWindow->CurrentFont},
                             {"CurrentPointer", platform::FormatWhole(MainWindow->Currentpointer)},
                             {"CurrentPage", MainWindow->ButtonUnicodePage11->Caption()}});
  } catch (const platform::IOException& e) {
    DebugLog(std::string("The state could not be saved: ") + e.what());
    platform::MessageDialog failed;
    failed.Icon = 2;
    failed.Message = "The font and table state could not be saved.";
    failed.Explanation = e.what();
    failed.ShowModal();
  }
}

void App::ShowWebSite() {
  if (platform::ShowURL(WebSite)) return;
  DebugLog(std::string("No web browser could be started for ") + WebSite);
  platform::MessageDialog failed;
  failed.Icon = 1;
  failed.Message = "No web browser could be started.";
  failed.Explanation = std::string("To visit the Tovalith web site, open ") + WebSite + " in a web browser.";
  failed.ShowModal();
}

void App::FileAboutTovalithMethod() {
  Module1::AppMenuClicked = false;
  platform::MessageDialog about;
  about.Icon = 0;
  about.ActionButton.Caption = "OK";
  about.CancelButton.Visible = false;
  about.AlternateButton.Visible = true;
  about.AlternateButton.Caption = std::string("Visit ") + App::WebSite;
  about.Message = "Tovalith " + Version;
  about.Explanation = "A floating palette of every Unicode character, entered with one click.";
  if (about.ShowModal() == platform::MessageDialog::Answer::Alternate) ShowWebSite();
}
