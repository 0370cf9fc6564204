/*
 * Checks how the application's three polls recognise the triggers and answer their releases. The 5
 * ms poll marks a box press or an Option+Control chord in Module1::Click and arms the 10 ms or 100
 * ms release poll. That release poll toggles the palette and switches itself off. The suite also
 * covers Escape and the menu-bar pause. Each test sets the fake desktop's pointer, button,
 * modifiers and keys through the fixture, then steps the polls with Poll, Run or a timer's Fire.
 * It judges the outcome by Module1's flags, the timers' modes, palette visibility and the logged
 * lines.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/framework/window.h"
#include "shell/info.h"
#include "tests/trigger/monitor_fixture.h"
#include "trigger/windowtrigger.h"

namespace {

using platform::New;
using platform::Timer;

// --- Trigger recognition -------------------------------------------------

struct ChordCase {
  const char* name;
  std::set<platform::Modifier> modifiers;
  // Whether the keypad divide key is down as well as the modifiers.
  bool keypadDivide;
  // Whether the poll should take the state as the chord.
  bool chord;
};

TEST_F(MonitorTest, KeyChordIsOptionAndControlWithoutCommandOrKeypadDivide) {
  using M = platform::Modifier;
  const std::vector<ChordCase> cases = {
      {"Option+Control", {M::Option, M::Control}, false, true},
      {"Option+Control+Shift", {M::Option, M::Control, M::Shift}, false, true},
      {"Option+Control+Command", {M::Option, M::Control, M::Command}, false, false},
      {"Option+Control+keypad divide", {M::Option, M::Control}, true, false},
      {"Option alone", {M::Option}, false, false},
      {"Control alone", {M::Control}, false, false},
      {"Control+Shift", {M::Control, M::Shift}, false, false},
  };
  for (const ChordCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A sentinel, so a poll that leaves Click alone is told apart from one that clears it.
    Module1::Click = "before";
    // Each case starts with the key-up poll off, so the mode checked is the one this case's poll
    // set.
    app.TimerMonitorKeyUp->SetMode(Timer::kModeOff);
    seams.desktop.modifiers = c.modifiers;
    // The key set is cleared so the keypad divide key of one case does not carry into the next.
    seams.desktop.keys.clear();
    if (c.keypadDivide) seams.desktop.keys.insert(Key::KeypadDivide);
    Poll();
    EXPECT_EQ(Module1::Click, c.chord ? "KeyTrigger" : "before");
    EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), c.chord ? Timer::kModeMultiple : Timer::kModeOff);
    EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
  }
}

// A chord and a box press in one poll: only the chord is recorded and only the key-up poll is
// armed.
TEST_F(MonitorTest, ChordWhileTheButtonIsDownInTheBoxRecordsOnlyTheChord) {
  Hold({Modifier::Option, Modifier::Control});
  PointAt(3, 3);
  Button(true);
  Poll();
  EXPECT_EQ(Module1::Click, "KeyTrigger");
  EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeMultiple);
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
}

struct BoxCase {
  int dx;
  int dy;
  // Offsets are from the box's Left and Top.
  bool hit;
};

// The 11 by 11 box is hit over 12 columns and 11 rows.
const std::vector<BoxCase> kBoxEdges = {
    {0, 0, true},    {11, 0, true},  {11, 10, true}, {0, 10, true}, {5, 5, true},
    {12, 0, false},  {0, 11, false}, {-1, 0, false}, {0, -1, false}, {11, 11, false},
};

TEST_F(MonitorTest, BoxPressCountsTheRightEdgeButNotTheBottomEdge) {
  for (const std::string corner : {"Left", "Right"}) {
    Module1::SetCorner(corner);
    const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
    // In the right corner, the 11-pixel box on the fake 900-pixel-wide screen starts at 900 - 11 =
    // 889.
    ASSERT_EQ(box->Left(), corner == "Left" ? 0 : 889);
    for (const BoxCase& c : kBoxEdges) {
      SCOPED_TRACE(corner + " corner, offset " + std::to_string(c.dx) + "," + std::to_string(c.dy));
      Module1::Click.clear();
      // Reset per case, so a hit from an earlier offset cannot leave the mouse-up poll on.
      app.TimerMonitorMouseUp->SetMode(Timer::kModeOff);
      PointAt(box->Left() + c.dx, box->Top() + c.dy);
      Button(true);
      Poll();
      EXPECT_EQ(Module1::Click, c.hit ? "BoxTrigger" : "");
      EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), c.hit ? Timer::kModeMultiple : Timer::kModeOff);
    }
  }
}

// Over the box with the button up: no click is recorded and no release poll starts.
TEST_F(MonitorTest, PointerOverTheBoxWithoutTheButtonIsNoPress) {
  PointAt(5, 5);
  Poll();
  EXPECT_EQ(Module1::Click, "");
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
}

// --- Release polls and the toggle ----------------------------------------

TEST_F(MonitorTest, BoxPressTogglesOnceWhenTheButtonComesUpAnywhere) {
  PointAt(4, 4);
  Button(true);
  // 500 ms is 100 polls with the button held; the mouse-up poll is armed and keeps running.
  Run(500);
  EXPECT_TRUE(app.MainWindow->Visible()) << "nothing toggles while the button is held";
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeMultiple);

  PointAt(700, 600);  // released far from the box
  Button(false);
  Run(200);
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
  // The toggle that shows the palette logs "montre toi"; the one that hides it does not.
  EXPECT_EQ(Count("montre toi"), 0) << "hiding logs nothing";

  PointAt(4, 4);
  Button(true);
  Run(20);
  Button(false);
  Run(200);
  EXPECT_TRUE(app.MainWindow->Visible());
  EXPECT_EQ(Count("montre toi"), 1);
}

// With no palette, the release toggle creates a new one, stores it as MainWindow, opens and shows
// it, and logs nothing.
TEST_F(MonitorTest, ToggleCreatesStoresAndShowsAMissingPalette) {
  const platform::Ref<Window1> old = app.MainWindow;
  app.MainWindow = nullptr;
  Module1::Click = "BoxTrigger";
  app.TimerMonitorMouseUp->SetMode(Timer::kModeMultiple);
  app.TimerMonitorMouseUp->Fire();
  ASSERT_TRUE(app.MainWindow);
  EXPECT_NE(app.MainWindow, old);
  EXPECT_TRUE(app.MainWindow->IsOpen());
  EXPECT_TRUE(app.MainWindow->Visible());
  EXPECT_EQ(Count("montre toi"), 0);
}

TEST_F(MonitorTest, TriggerHidingLeavesTheInformationWindowOpen) {
  const platform::Ref<Info> info = New<Info>();
  app.MainWindow->nFo = info;
  Hold({Modifier::Option, Modifier::Control});
  // 150 ms includes the 100 ms key-up tick while the chord is still held; the tick at 200 ms sees
  // the release.
  Run(150);
  Let({Modifier::Option, Modifier::Control});
  Run(100);
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_TRUE(info->IsOpen());
  // The palette keeps its reference to the information window.
  EXPECT_EQ(app.MainWindow->nFo, info);
}

TEST_F(MonitorTest, ChordTogglesOnceAfterEitherKeyIsLetGo) {
  for (const Modifier first : {Modifier::Option, Modifier::Control}) {
    SCOPED_TRACE(first == Modifier::Option ? "Option let go first" : "Control let go first");
    app.MainWindow->SetVisible(false);
    log.clear();
    Hold({Modifier::Option, Modifier::Control});
    // Ten key-up ticks pass with the chord held, and none of them toggles.
    Run(1000);
    EXPECT_FALSE(app.MainWindow->Visible()) << "nothing toggles while the chord is held";
    Let({first});
    Run(100);  // one 100 ms tick sees the release
    EXPECT_TRUE(app.MainWindow->Visible());
    // Exactly one "key" and one "montre toi", in that order.
    EXPECT_EQ(log, (std::vector<std::string>{"key", "montre toi"}));
    EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeOff);
    // The modifier still held is not a chord alone, and the key-up poll is already off, so no
    // second toggle can come.
    seams.desktop.modifiers.clear();
    Run(500);
    EXPECT_TRUE(app.MainWindow->Visible()) << "one chord, one toggle";
  }
}

TEST_F(MonitorTest, ChordDuringABoxPressWinsTheReleases) {
  PointAt(4, 4);
  Button(true);
  Run(50);
  // The chord seen afterwards replaces BoxTrigger with KeyTrigger.
  EXPECT_EQ(Module1::Click, "BoxTrigger");
  Hold({Modifier::Option, Modifier::Control});
  Run(50);
  Button(false);
  Run(50);
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
  EXPECT_TRUE(app.MainWindow->Visible()) << "the button release sees KeyTrigger and does not toggle";
  Let({Modifier::Option, Modifier::Control});
  Run(200);
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_EQ(Count("key"), 1);
  Run(500);
  EXPECT_FALSE(app.MainWindow->Visible());
}

// A key-up tick that finds Click set to BoxTrigger neither toggles nor stops; it stays armed until
// a chord's release.
TEST_F(MonitorTest, KeyUpPollWaitsOutAnotherPressAndServesTheNextChord) {
  Hold({Modifier::Option, Modifier::Control});
  Poll();
  Let({Modifier::Option, Modifier::Control});
  Module1::Click = "BoxTrigger";  // a press recorded before the 100 ms tick
  // The chord is already let go here, yet the recorded click is not the chord's.
  app.TimerMonitorKeyUp->Fire();
  EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeMultiple);
  EXPECT_TRUE(app.MainWindow->Visible());
  EXPECT_EQ(Count("key"), 0);

  Hold({Modifier::Option, Modifier::Control});
  Run(100);
  Let({Modifier::Option, Modifier::Control});
  // The chord held past a tick and let go is answered within 300 ms, exactly once, and the poll
  // then turns off.
  Run(300);
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_EQ(Count("key"), 1);
  EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeOff);
}

TEST_F(MonitorTest, ReleasePollsLookOnlyAtTheirOwnDevice) {
  // The 10 ms poll ignores the keyboard, the 100 ms poll the button.
  Module1::Click = "BoxTrigger";
  Hold({Modifier::Option, Modifier::Control});
  app.TimerMonitorMouseUp->SetMode(Timer::kModeMultiple);
  // The chord is still held, yet the mouse-up poll toggles (hides) on the button being up.
  app.TimerMonitorMouseUp->Fire();
  EXPECT_FALSE(app.MainWindow->Visible());

  Let({Modifier::Option, Modifier::Control});
  Module1::Click = "KeyTrigger";
  Button(true);
  app.TimerMonitorKeyUp->SetMode(Timer::kModeMultiple);
  // The button is down, yet the key-up poll toggles (shows) on the chord being let go.
  app.TimerMonitorKeyUp->Fire();
  EXPECT_TRUE(app.MainWindow->Visible());
}

// --- Escape ----------------------------------------------------------------

TEST_F(MonitorTest, EscapeHeldHidesOnEveryPollAndClosesTheInformationWindowOnce) {
  // Escape is held for 200 steps of 5 ms, that is 200 polls.
  const platform::Ref<Info> info = New<Info>();
  app.MainWindow->nFo = info;
  int closes = 0;
  seams.desktop.keys.insert(Key::Escape);
  for (int i = 0; i < 200; ++i) {
    // nFo is checked before and after each step, so the step at which it is cleared is counted.
    const bool hadInfo = static_cast<bool>(app.MainWindow->nFo);
    Run(5);
    if (hadInfo && !app.MainWindow->nFo) ++closes;
    // Shown again mid-run, the palette is hidden by the next poll, because Escape hides on every
    // poll.
    if (i == 50) app.MainWindow->SetVisible(true);  // shown again while Escape is still down
  }
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_FALSE(info->IsOpen());
  EXPECT_EQ(closes, 1);
  // One log line for each poll that sees Escape: 200.
  EXPECT_EQ(Count("ESC detected -- Closing MainWindow."), 200);
}

// Without a palette, Escape logs nothing, leaves the old window as it was, and creates no new one.
TEST_F(MonitorTest, EscapeWithoutAPaletteDoesNothing) {
  const platform::Ref<Window1> palette = app.MainWindow;
  app.MainWindow = nullptr;
  seams.desktop.keys.insert(Key::Escape);
  Run(50);
  EXPECT_EQ(Count("ESC detected -- Closing MainWindow."), 0);
  EXPECT_TRUE(palette->Visible());
  EXPECT_FALSE(app.MainWindow);
}

// --- Menu-bar zone ----------------------------------------------------------

struct ZoneCase {
  int x;
  int y;
  // Whether a poll at this point should start the menu-bar pause.
  bool inZone;
};

// The zone is x ≤ 320 and y ≤ 25, the available top, with no lower bound on either: (-1500, 25)
// counts and (320, 26) does not.
TEST_F(MonitorTest, MenuBarZoneIsLeftOf321AndNotBelowTheAvailableTop) {
  const std::vector<ZoneCase> cases = {
      {320, 25, true},  {0, 0, true},     {-1500, 25, true}, {100, -300, true},
      {321, 0, false},  {320, 26, false}, {0, 26, false},    {-1500, 26, false},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Module1::AppMenuClicked = false;
    PointAt(c.x, c.y);
    Poll();  // the button is up: passing over is enough
    EXPECT_EQ(Module1::AppMenuClicked, c.inZone);
  }
}

TEST_F(MonitorTest, MenuBarPauseEndsOnTheFirstPollMoreThan240TicksAfterLeaving) {
  PointAt(100, 10);
  // Run advances Ticks at 60 per simulated second, so 2000 ms adds about 120 ticks while the
  // pointer stays in the zone.
  Run(2000);
  EXPECT_TRUE(Module1::AppMenuClicked) << "the pause lasts while the pointer stays";
  // This poll stamps the pointer's last time in the zone at the current Ticks.
  Poll();
  const int64_t lastSeen = Ticks();
  PointAt(600, 400);
  // Exactly 240 ticks later is not yet enough; 241 ends the pause.
  SetTicks(lastSeen + 240);
  Poll();
  EXPECT_TRUE(Module1::AppMenuClicked);
  EXPECT_EQ(Count("released menuclicked"), 0);
  SetTicks(lastSeen + 241);
  Poll();
  EXPECT_FALSE(Module1::AppMenuClicked);
  EXPECT_EQ(Count("released menuclicked"), 1);
  // The release line is logged once only, not on every later poll.
  Poll();
  EXPECT_EQ(Count("released menuclicked"), 1);
}

// The Run calls here add 240 ms, about 14 ticks, far below 240, so the pause lasts through the
// Escape, the box press and the chord.
TEST_F(MonitorTest, TriggersAndEscapeWorkDuringTheMenuBarPause) {
  PointAt(100, 10);
  Poll();
  ASSERT_TRUE(Module1::AppMenuClicked);
  seams.desktop.keys.insert(Key::Escape);
  Poll();
  EXPECT_FALSE(app.MainWindow->Visible());
  seams.desktop.keys.clear();
  PointAt(4, 4);
  Button(true);
  Run(20);
  Button(false);
  Run(20);
  EXPECT_TRUE(app.MainWindow->Visible());
  Hold({Modifier::Option, Modifier::Control});
  Run(100);
  Let({Modifier::Option, Modifier::Control});
  Run(100);
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_TRUE(Module1::AppMenuClicked);
}

TEST_F(MonitorTest, AnIdlePollReadsThePointerOnceAndWritesNothing) {
  Module1::Click = "ListBox1";
  const int before = seams.desktop.pointerQueries;
  Run(1000);
  // 1000 ms is 200 polls, each reading the pointer once.
  EXPECT_EQ(seams.desktop.pointerQueries - before, 200);
  // An idle poll leaves a click recorded elsewhere as it was.
  EXPECT_EQ(Module1::Click, "ListBox1");
  EXPECT_FALSE(Module1::AppMenuClicked);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
  EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeOff);
}

}  // namespace
