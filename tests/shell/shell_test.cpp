/*
 * Tests the App's startup, shutdown and reopen behaviour, its File menu handlers, the preferences
 * window, the front-window hooks and how a timer deals with an exception in its handler. Each test
 * uses ShellTest's fake screen and fake seams. Most tests call app.Event_Open or an event handler
 * directly, then check timers, window visibility and the log lines the observer collected. The
 * reopen tests set the palette's starting state by hand before sending the event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette/window1.h"
#include "platform/framework/clock.h"
#include "platform/framework/dispatch.h"
#include "platform/framework/text.h"
#include "platform/framework/timer.h"
#include "shell/info.h"
#include "shell/processmanagementwfs.h"
#include "shell/windowpreferences.h"
#include "shell/windowsplash.h"
#include "tests/shell/shell_fixture.h"
#include "trigger/windowtrigger.h"

namespace {

using platform::New;
using platform::Timer;

TEST_F(ShellTest, OpenBuildsVersionTimersWindowsAndLogsAfterThePaletteOpened) {
  // The fake tick count appears as the number in the startup log line.
  seams.desktop.ticks = 4242;
  platform::System::SetCommandLine({"/opt/Tovalith", "--x", "y z"});
  bool paletteExistedWhenLogged = false;
  // The fixture's observer is replaced with one that also records, for each startup line, whether
  // the palette already existed and was visible when that line was logged.
  platform::SetLogObserver([&](const std::string& line) {
    log.push_back(line);
    if (line.rfind("--- Tovalith --- ", 0) == 0) paletteExistedWhenLogged = app.MainWindow && app.MainWindow->Visible();
  });

  app.Event_Open();

  EXPECT_EQ(app.Version, std::to_string(app.MajorVersion()) + "." + std::to_string(app.MinorVersion()) + "." +
                             std::to_string(app.BugVersion()));
  // Key polling repeats every 5 ms. The mouse-up and key-up timers are set up but switched off
  // until something starts them.
  EXPECT_EQ(app.TimerMonitorKeys->Period(), 5);
  EXPECT_EQ(app.TimerMonitorKeys->Mode(), Timer::kModeMultiple);
  EXPECT_EQ(app.TimerMonitorMouseUp->Period(), 10);
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
  EXPECT_EQ(app.TimerMonitorKeyUp->Period(), 100);
  EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeOff);
  EXPECT_TRUE(WindowTrigger::Instance()->Visible());
  ASSERT_TRUE(app.MainWindow);
  EXPECT_TRUE(app.MainWindow->Visible());
  EXPECT_TRUE(paletteExistedWhenLogged);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(platform::StartsWithIgnoreCase(log[0], "--- Tovalith --- '")) << "the palette's own line first";
  // The command-line arguments are joined with single spaces, so "y z" shows without quotes.
  EXPECT_EQ(log[1], "--- Tovalith --- 4242 /opt/Tovalith --x y z");
  for (const auto& window : platform::Window::OpenWindows()) {
    EXPECT_EQ(dynamic_cast<WindowSplash*>(window.Get()), nullptr) << "no splash without Helper-launched";
  }
}

TEST_F(ShellTest, HelperLaunchedHidesThePaletteAndShowsTheSplash) {
  // An argument holding "Helper-launched" starts the app with the palette hidden and the splash
  // shown.
  platform::System::SetCommandLine({"/opt/Tovalith", "-psn Helper-launched"});
  app.Event_Open();

  ASSERT_TRUE(app.MainWindow);
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_TRUE(WindowTrigger::Instance()->Visible());
  const platform::Ref<WindowSplash> splash = WindowSplash::Instance();
  EXPECT_TRUE(splash->Visible());
  EXPECT_EQ(splash->Label1->Text(), "Tovalith " + app.Version);
  // Centred on the whole screen, a half pixel rounded away from zero.
  EXPECT_EQ(splash->Left(), 308);
  EXPECT_EQ(splash->Top(), 189);
  EXPECT_EQ(splash->Timer1->Mode(), Timer::kModeSingle);
  // The splash closes itself after one 3000 ms shot.
  EXPECT_EQ(splash->Timer1->Period(), 3000);

  // Firing the timer by hand closes the splash without waiting. The palette must stay hidden
  // afterwards.
  splash->Timer1->Fire();
  EXPECT_FALSE(splash->IsOpen());
  EXPECT_FALSE(app.MainWindow->Visible());
}

TEST_F(ShellTest, CloseDetachesThePollButLeavesTheReleaseTimers) {
  app.Event_Open();
  // Closing removes only the key-polling action. The release timers keep their actions.
  app.Event_Close();
  EXPECT_FALSE(app.TimerMonitorKeys->Action);
  EXPECT_TRUE(app.TimerMonitorMouseUp->Action);
  EXPECT_TRUE(app.TimerMonitorKeyUp->Action);
}

// The reopen event pair "aevt"/"rapp" always returns false and toggles the palette. With no
// palette, it makes one and shows it.
TEST_F(ShellTest, ReopenCreatesAMissingPalette) {
  EXPECT_FALSE(app.Event_HandleAppleEvent("aevt", "rapp"));
  ASSERT_TRUE(app.MainWindow);
  EXPECT_TRUE(app.MainWindow->Visible());
}

TEST_F(ShellTest, ReopenShowsAHiddenPaletteAndLeavesItsInformationWindowOpen) {
  app.MainWindow = New<Window1>();
  app.MainWindow->nFo = New<Info>();
  app.MainWindow->SetVisible(false);

  EXPECT_FALSE(app.Event_HandleAppleEvent("aevt", "rapp"));
  EXPECT_TRUE(app.MainWindow->Visible());
  ASSERT_TRUE(app.MainWindow->nFo);
  EXPECT_TRUE(app.MainWindow->nFo->IsOpen());
}

// Hiding the palette also closes its information window and clears the nFo reference.
TEST_F(ShellTest, ReopenHidesAVisiblePaletteAndClosesItsInformationWindow) {
  app.MainWindow = New<Window1>();
  const platform::Ref<Info> info = New<Info>();
  app.MainWindow->nFo = info;

  EXPECT_FALSE(app.Event_HandleAppleEvent("aevt", "rapp"));
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_FALSE(app.MainWindow->nFo);
  EXPECT_FALSE(info->IsOpen());
}

// The class and ID must match exactly in case, so "AEVT"/"RAPP", another ID or another class do
// nothing.
TEST_F(ShellTest, OtherAppleEventsChangeNothing) {
  app.MainWindow = New<Window1>();
  for (const auto& [eventClass, eventID] : std::vector<std::pair<std::string, std::string>>{
           {"aevt", "oapp"}, {"core", "rapp"}, {"AEVT", "RAPP"}, {"", ""}}) {
    EXPECT_FALSE(app.Event_HandleAppleEvent(eventClass, eventID));
    EXPECT_TRUE(app.MainWindow->Visible()) << eventClass << "/" << eventID;
  }
}

TEST_F(ShellTest, FileMenuHandlersAreBoundByNameAndReportHandled) {
  app.Event_Open();
  for (const char* name : {"FileAboutTovalith", "FileSaveState", "FileLoadState", "FilePreferences"}) {
    const auto item = app.MenuBar()->FindItem(name);
    ASSERT_TRUE(item->Action) << name;
    // Each File handler returns true to report that the command was handled.
    EXPECT_TRUE(item->Action()) << name;
  }
}

TEST_F(ShellTest, PreferencesCommandOnAnOpenWindowShowsThatSameWindow) {
  app.FilePreferences_Action();
  const platform::Ref<WindowPreferences> first = WindowPreferences::Instance();
  EXPECT_TRUE(first->Visible());
  // The preferences window opens at a fixed 342 by 130 pixels.
  EXPECT_EQ(first->Width(), 342);
  EXPECT_EQ(first->Height(), 130);
  app.FilePreferences_Action();
  EXPECT_EQ(WindowPreferences::Instance(), first);

  first->Close();
  app.FilePreferences_Action();
  EXPECT_NE(WindowPreferences::Instance(), first) << "a closed window is made afresh";
}

TEST_F(ShellTest, FrontWindowHooksDoNothing) {
  // The hooks return 0 or false whatever they are given.
  EXPECT_EQ(ProcessManagementWFS::GetFrontmostWindowHandle(), 0);
  EXPECT_FALSE(ProcessManagementWFS::BringToFrontCallback(1234, 0));
  EXPECT_FALSE(ProcessManagementWFS::BringToFrontCallback(0, 0));
}

// The timer catches the exception from the nil dereference and logs it. So both Fire calls run the
// action and leave one log line each.
TEST_F(ShellTest, AnExceptionInAHandlerIsLoggedAndTheProgramGoesOn) {
  Timer timer;
  int calls = 0;
  timer.Action = [&](Timer&) {
    ++calls;
    platform::Ref<Window1> nothing;
    nothing->Currentpointer = 1;  // a nil reference
  };
  timer.Fire();
  timer.Fire();
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "Unhandled exception in Timer.Action: NilObjectException");
}

}  // namespace
