// The input monitor on the real event loop: its poll rests while nobody
// touches anything, the pointer in the menu-bar zone included, and wakes on
// input and when the menu-bar pause ends; the chord's release toggles the
// palette without waiting for the key-up poll's next tick.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/framework/runtime.h"
#include "tests/trigger/monitor_fixture.h"

namespace {

using platform::InputEvent;
using platform::Timer;

class WakeTest : public MonitorTest {
 protected:
  static void RunFor(int milliseconds) { platform::Runtime::Current().RunFor(milliseconds); }

  static bool Eventually(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!condition() && std::chrono::steady_clock::now() < end) RunFor(5);
    return condition();
  }

  // Every poll reads the pointer once: the count of pointer queries counts
  // the polls.
  int Polls() const { return seams.desktop.pointerQueries; }

  bool Polling() {
    const int before = Polls();
    return Eventually([&] { return Polls() >= before + 5; });
  }

  bool Resting() {
    RunFor(30);
    const int before = Polls();
    RunFor(60);
    return Polls() == before;
  }

  void Raise(InputEvent event) { seams.desktop.Raise(event); }
};

TEST_F(WakeTest, ThePollRestsOnAQuietDesktopAndRunsWhileTheButtonIsHeld) {
  EXPECT_TRUE(Eventually([&] { return Polls() > 0; }));
  EXPECT_TRUE(Resting());
  EXPECT_EQ(app.TimerMonitorKeys->Mode(), Timer::kModeMultiple);

  PointAt(600, 400);
  Button(true);
  Raise(InputEvent::ButtonDown);
  EXPECT_TRUE(Polling());
  EXPECT_TRUE(Polling()) << "the held button is no input event, and the poll goes on";
  Button(false);
  Raise(InputEvent::ButtonUp);
  EXPECT_TRUE(Resting());
}

TEST_F(WakeTest, APressOnTheBoxAfterRestingTogglesThePalette) {
  ASSERT_TRUE(Resting());
  PointAt(4, 4);
  Button(true);
  Raise(InputEvent::ButtonDown);
  ASSERT_TRUE(Eventually([&] { return Module1::Click == "BoxTrigger"; }));
  // The box in the left corner lies in the menu-bar zone: the pause ends
  // only once the pointer has left.
  ASSERT_TRUE(Module1::AppMenuClicked);
  PointAt(700, 600);
  SetTicks(Ticks() + 241);
  Button(false);
  Raise(InputEvent::ButtonUp);
  EXPECT_TRUE(Eventually([&] { return !app.MainWindow->Visible(); }));
  EXPECT_EQ(app.TimerMonitorMouseUp->Mode(), Timer::kModeOff);
  EXPECT_TRUE(Resting());
}

// --- Menu-bar zone: the pause is a stretch of time, not a reason to poll ---

TEST_F(WakeTest, ThePollRestsWithThePointerStillInTheMenuBarZoneAndAnswersTheTriggersThere) {
  ASSERT_TRUE(Resting());
  PointAt(100, 10);
  Raise(InputEvent::PointerMoved);
  ASSERT_TRUE(Eventually([&] { return Module1::AppMenuClicked; }));
  EXPECT_TRUE(Resting()) << "the pointer sits still in the zone";
  EXPECT_EQ(app.TimerMonitorKeys->Mode(), Timer::kModeMultiple);
  EXPECT_EQ(App::MenuBarPauseEnd(), std::nullopt) << "no time ends the pause while the pointer stays";

  seams.desktop.keys.insert(Key::Escape);
  Raise(InputEvent::KeyDown);
  EXPECT_TRUE(Eventually([&] { return !app.MainWindow->Visible(); })) << "Escape";
  seams.desktop.keys.clear();
  Raise(InputEvent::KeyUp);
  EXPECT_TRUE(Resting());

  Hold({Modifier::Option, Modifier::Control});
  Raise(InputEvent::KeyDown);
  ASSERT_TRUE(Eventually([&] { return Module1::Click == "KeyTrigger"; })) << "the chord";
  Let({Modifier::Option, Modifier::Control});
  Raise(InputEvent::KeyUp);
  EXPECT_TRUE(Eventually([&] { return app.MainWindow->Visible(); }));
  EXPECT_TRUE(Resting());

  // The box in the left corner lies in the zone.
  PointAt(4, 4);
  Raise(InputEvent::PointerMoved);
  Button(true);
  Raise(InputEvent::ButtonDown);
  ASSERT_TRUE(Eventually([&] { return Module1::Click == "BoxTrigger"; })) << "the box";
  Button(false);
  Raise(InputEvent::ButtonUp);
  EXPECT_TRUE(Eventually([&] { return !app.MainWindow->Visible(); }));
  EXPECT_TRUE(Resting());

  EXPECT_TRUE(Module1::AppMenuClicked);
  EXPECT_EQ(Count("released menuclicked"), 0);
}

TEST_F(WakeTest, ThePauseCountsFromTheMoveThatLeftTheZoneAndItsEndWakesThePoll) {
  PointAt(100, 10);
  Raise(InputEvent::PointerMoved);
  ASSERT_TRUE(Eventually([&] { return Module1::AppMenuClicked; }));
  ASSERT_TRUE(Resting());

  // After a minute at rest in the zone the pointer leaves it: it was there
  // until that move, so the pause runs on for four seconds from it.
  const int64_t left = Ticks() + 3600;
  SetTicks(left);
  PointAt(600, 400);
  Raise(InputEvent::PointerMoved);
  int before = Polls();
  ASSERT_TRUE(Eventually([&] { return Polls() > before; }));
  EXPECT_TRUE(Module1::AppMenuClicked);
  EXPECT_EQ(App::MenuBarPauseEnd(), left + 241);
  EXPECT_TRUE(Resting());

  // A press on the grid waits for the pause to end.
  SetTicks(left + 100);
  PointAt(100, 400);
  Button(true);
  Raise(InputEvent::ButtonDown);
  EXPECT_TRUE(Polling());
  EXPECT_FALSE(Module1::InvertListBox1);
  Button(false);
  Raise(InputEvent::ButtonUp);
  ASSERT_TRUE(Resting());

  // Woken by a move 41 ticks before the pause ends, the poll rests until
  // then and wakes for it with no input.
  SetTicks(left + 200);
  before = Polls();
  Raise(InputEvent::PointerMoved);
  ASSERT_TRUE(Eventually([&] { return Polls() > before; }));
  SetTicks(left + 241);
  EXPECT_TRUE(Eventually([&] { return !Module1::AppMenuClicked; }));
  EXPECT_EQ(Polls(), before + 2) << "the move's poll and the pause's end, none between";
  EXPECT_EQ(Count("released menuclicked"), 1);
  EXPECT_TRUE(Resting());

  Button(true);
  Raise(InputEvent::ButtonDown);
  EXPECT_TRUE(Eventually([&] { return Module1::InvertListBox1; })) << "the grid takes the next press";
  Button(false);
  Raise(InputEvent::ButtonUp);
}

TEST_F(WakeTest, TheChordsReleaseTogglesAtOnceAndTheKeyUpPollStaysAsItWas) {
  // The key-up poll's own tick must not come within the test.
  app.TimerMonitorKeyUp->SetPeriod(60000);
  Hold({Modifier::Option, Modifier::Control});
  Raise(InputEvent::KeyDown);
  ASSERT_TRUE(Eventually([&] { return app.TimerMonitorKeyUp->Mode() == Timer::kModeMultiple; }));
  EXPECT_EQ(Module1::Click, "KeyTrigger");
  EXPECT_TRUE(app.MainWindow->Visible());

  Let({Modifier::Control});
  Raise(InputEvent::KeyUp);
  EXPECT_TRUE(Eventually([&] { return !app.MainWindow->Visible(); }));
  EXPECT_EQ(Count("key"), 1);
  EXPECT_EQ(app.TimerMonitorKeyUp->Mode(), Timer::kModeOff);
  EXPECT_EQ(app.TimerMonitorKeyUp->Period(), 60000);

  Let({Modifier::Option});
  Raise(InputEvent::KeyUp);
  RunFor(50);
  EXPECT_EQ(Count("key"), 1) << "the second key's release finds the poll off";
  EXPECT_FALSE(app.MainWindow->Visible());
  EXPECT_TRUE(Resting());
}

}  // namespace
