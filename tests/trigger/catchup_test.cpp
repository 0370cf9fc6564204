// Presses made while the program could not poll (its thread busy for longer
// than a press lasts): the seam's record of the states the input went
// through lets the next poll answer them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/runtime.h"
#include "tests/trigger/monitor_fixture.h"

namespace {

using platform::InputEvent;
using platform::Modifier;
using platform::Timer;

class CatchUpTest : public MonitorTest {
 protected:
  // One state the seam records, between two polls.
  void Step(const std::function<void()>& change) {
    change();
    seams.desktop.Note();
  }
  bool Shown() const { return app.MainWindow->Visible(); }
};

struct PressCase {
  const char* what;
  int x;
  int y;
  bool toggles;
};

TEST_F(CatchUpTest, APressAndReleaseBetweenTwoPollsOnTheBoxToggleThePaletteOnce) {
  const std::vector<PressCase> cases = {
      {"on the box", 4, 4, true},
      {"on the box's right edge", 11, 10, true},
      {"below the box", 4, 11, false},
      {"on the empty screen", 600, 400, false},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.what);
    app.MainWindow->SetVisible(true);
    Run(500);
    Step([&] {
      PointAt(c.x, c.y);
      Button(true);
    });
    Step([&] { Button(false); });
    PointAt(600, 400);  // where the next poll finds the pointer
    Run(20);
    EXPECT_EQ(Shown(), !c.toggles);
    EXPECT_EQ(Module1::Click == "BoxTrigger", c.toggles);
    EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
    Run(100);
    EXPECT_EQ(Shown(), !c.toggles) << "answered once";
    Module1::Click.clear();
  }
}

TEST_F(CatchUpTest, APressThePollSawIsNotAnsweredAgainWhenItsReleaseComesWithLaterInput) {
  Step([&] {
    PointAt(4, 4);
    Button(true);
  });
  Poll();
  EXPECT_EQ(Module1::Click, "BoxTrigger");
  // The release poll takes in the release and toggles; the next 5 ms poll
  // then finds the press among the states it did not see go by.
  Step([&] { Button(false); });
  app.TimerMonitorMouseUp->Fire();
  EXPECT_FALSE(Shown());
  Step([&] { Hold({Modifier::Shift}); });
  Run(100);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
}

struct ChordCase {
  const char* what;
  std::vector<std::vector<platform::Modifier>> states;
  bool toggles;
};

const std::vector<ChordCase> kChords = {
    {"Option, Control, let go in turn",
     {{Modifier::Option}, {Modifier::Option, Modifier::Control}, {Modifier::Option}, {}},
     true},
    {"Control first, let go together", {{Modifier::Control}, {Modifier::Option, Modifier::Control}, {}}, true},
    {"with Shift",
     {{Modifier::Shift}, {Modifier::Shift, Modifier::Option, Modifier::Control}, {Modifier::Shift}, {}},
     true},
    {"never both at once", {{Modifier::Option}, {}, {Modifier::Control}, {}}, false},
    {"with Command",
     {{Modifier::Command}, {Modifier::Command, Modifier::Option, Modifier::Control}, {Modifier::Command}, {}},
     false},
};

TEST_F(CatchUpTest, AChordPressedAndReleasedBetweenTwoPollsTogglesThePaletteOnce) {
  for (const ChordCase& c : kChords) {
    SCOPED_TRACE(c.what);
    app.MainWindow->SetVisible(true);
    Run(500);
    log.clear();
    for (const auto& state : c.states) {
      Step([&] { seams.desktop.modifiers = {state.begin(), state.end()}; });
    }
    Run(200);
    EXPECT_EQ(Shown(), !c.toggles);
    EXPECT_EQ(Count("key"), c.toggles ? 1 : 0);
    EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeOff);
    Module1::Click.clear();
  }
}

// On the real event loop: the release came before the poll armed the
// key-up poll, and is answered without waiting for that poll's own tick.
class CatchUpOnTheEventLoopTest : public CatchUpTest {
 protected:
  static bool Eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!condition() && std::chrono::steady_clock::now() < end) platform::Runtime::Current().RunFor(5);
    return condition();
  }
};

TEST_F(CatchUpOnTheEventLoopTest, AChordMadeWhileThePollRestedIsAnsweredWhenItsInputComesIn) {
  app.TimerMonitorKeyUp->SetPeriod(60000);
  platform::Runtime::Current().RunFor(100);
  for (const auto& state : kChords.front().states) {
    Step([&] { seams.desktop.modifiers = {state.begin(), state.end()}; });
  }
  // The seam reports the events once it takes them in.
  seams.desktop.Raise(InputEvent::KeyDown);
  seams.desktop.Raise(InputEvent::KeyUp);
  EXPECT_TRUE(Eventually([&] { return !Shown(); }));
  EXPECT_EQ(Count("key"), 1);
  EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeOff);
  EXPECT_EQ(app.TimerMonitorKeyUp->Period(), 60000);
}

}  // namespace
