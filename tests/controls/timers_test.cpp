// Timers that watch the global input: they rest while nobody touches
// anything and wake on input; and every firing reads the input afresh, also
// inside a nested event loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/framework/dispatch.h"
#include "platform/framework/runtime.h"
#include "platform/framework/system.h"
#include "platform/framework/timer.h"
#include "tests/support/fakes.h"

namespace {

using platform::InputEvent;
using platform::Modifier;
using platform::Timer;

void RunFor(int milliseconds) { platform::Runtime::Current().RunFor(milliseconds); }

// Runs the event loop until the condition holds, or for three seconds.
bool Eventually(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!condition() && std::chrono::steady_clock::now() < end) RunFor(5);
  return condition();
}

// Handles what is pending without waiting: only work due now runs.
void ProcessPending() {
  for (int pass = 0; pass < 3; ++pass) platform::Runtime::Current().ProcessEvents();
}

class TimersTest : public ::testing::Test {
 protected:
  // A 5 ms repeating timer whose action reads the button and the Option
  // key, as the input monitor's poll does, and counts its firings.
  void StartWatcher(std::function<std::optional<int64_t>()> due = {}) {
    watcher.SetPeriod(5);
    watcher.Action = [this](Timer&) {
      ++firings;
      platform::System::MouseDown();
      platform::Keyboard::AsyncOptionKey();
    };
    watcher.RestWhileInputIdle(std::move(due));
    watcher.SetMode(Timer::kModeMultiple);
  }

  // True when the timer fires no more while the event loop runs.
  bool Rests() {
    RunFor(30);
    const int before = firings;
    RunFor(60);
    return firings == before;
  }

  bool FiresAgain() {
    const int before = firings;
    return Eventually([&] { return firings >= before + 3; });
  }

  testing_support::FakeSeams seams;
  Timer watcher;
  int firings = 0;
};

TEST_F(TimersTest, RestsWhileNothingIsPressedAndKeepsItsMode) {
  StartWatcher();
  EXPECT_TRUE(Eventually([&] { return firings > 0; }));
  EXPECT_TRUE(Rests());
  EXPECT_EQ(watcher.Mode(), Timer::kModeMultiple);
}

TEST_F(TimersTest, InputWakesItAndItFiresWhileAButtonOrAKeyItReadsIsDown) {
  StartWatcher();
  ASSERT_TRUE(Rests());

  seams.desktop.pointer.buttonDown = true;
  seams.desktop.Raise(InputEvent::ButtonDown);
  EXPECT_TRUE(FiresAgain()) << "the button is down";
  EXPECT_TRUE(FiresAgain()) << "still down, without further input";
  seams.desktop.pointer.buttonDown = false;
  seams.desktop.Raise(InputEvent::ButtonUp);
  EXPECT_TRUE(Rests());

  seams.desktop.modifiers.insert(Modifier::Option);
  seams.desktop.Raise(InputEvent::KeyDown);
  EXPECT_TRUE(FiresAgain()) << "Option is down";
  EXPECT_TRUE(FiresAgain());
  seams.desktop.modifiers.clear();
  seams.desktop.Raise(InputEvent::KeyUp);
  EXPECT_TRUE(Rests());

  // A key the action does not read, or a move, wakes it for one look.
  for (InputEvent event : {InputEvent::KeyDown, InputEvent::PointerMoved}) {
    const int before = firings;
    seams.desktop.Raise(event);
    EXPECT_TRUE(Eventually([&] { return firings > before; }));
    EXPECT_TRUE(Rests());
  }
}

TEST_F(TimersTest, TheFirstFiringAfterWakingComesWithoutWaitingForItsPeriod) {
  watcher.Action = [this](Timer&) { ++firings; };
  watcher.SetPeriod(200);
  watcher.RestWhileInputIdle();
  watcher.SetMode(Timer::kModeMultiple);
  ASSERT_TRUE(Eventually([&] { return firings == 1; }));
  RunFor(250);  // resting for longer than a period
  ASSERT_EQ(firings, 1);
  seams.desktop.Raise(InputEvent::ButtonDown);
  RunFor(50);
  EXPECT_EQ(firings, 2) << "fired well within its period";
}

TEST_F(TimersTest, ItDoesNotRestOnceTheMomentItsActionNamesHasCome) {
  std::optional<int64_t> due = seams.desktop.ticks;
  StartWatcher([&] { return due; });
  EXPECT_TRUE(FiresAgain());
  EXPECT_TRUE(FiresAgain());
  due.reset();
  EXPECT_TRUE(Rests());
}

// An action that time alone changes, as a pause that ends: until the pause
// ends, the action names its end.
class PausedTimersTest : public TimersTest {
 protected:
  PausedTimersTest() {
    watcher.SetPeriod(5);
    watcher.Action = [this](Timer& timer) {
      ++firings;
      woken.push_back(timer.WokenByInput());
      platform::System::MouseDown();
      if (pauseEnd && *pauseEnd <= seams.desktop.ticks) pauseEnd.reset();
    };
    watcher.RestWhileInputIdle([this] { return pauseEnd; });
    watcher.SetMode(Timer::kModeMultiple);
  }

  std::optional<int64_t> pauseEnd;
  // WokenByInput in each firing.
  std::vector<bool> woken;
};

TEST_F(PausedTimersTest, ARestEndsWithoutInputAtTheMomentTheActionNamed) {
  ASSERT_TRUE(Rests());
  pauseEnd = seams.desktop.ticks + 12;  // 200 ms on
  int before = firings;
  seams.desktop.Raise(InputEvent::PointerMoved);
  ASSERT_TRUE(Eventually([&] { return firings > before; }));
  before = firings;
  RunFor(100);
  EXPECT_EQ(firings, before) << "resting until the pause ends";
  seams.desktop.ticks += 12;
  EXPECT_TRUE(Eventually([&] { return !pauseEnd; }));
  EXPECT_EQ(firings, before + 1);
  EXPECT_TRUE(Rests());
}

TEST_F(PausedTimersTest, OnlyAFiringThatInputWokeFromARestIsWokenByInput) {
  ASSERT_TRUE(Rests());
  EXPECT_EQ(woken, std::vector<bool>{false}) << "the first firing";
  woken.clear();

  seams.desktop.Raise(InputEvent::PointerMoved);
  ASSERT_TRUE(Rests());
  EXPECT_EQ(woken, std::vector<bool>{true}) << "a move woke it";
  woken.clear();

  seams.desktop.pointer.buttonDown = true;
  seams.desktop.Raise(InputEvent::ButtonDown);
  ASSERT_TRUE(FiresAgain());
  seams.desktop.Raise(InputEvent::PointerMoved);
  ASSERT_TRUE(FiresAgain());
  seams.desktop.pointer.buttonDown = false;
  seams.desktop.Raise(InputEvent::ButtonUp);
  ASSERT_TRUE(Rests());
  ASSERT_FALSE(woken.empty());
  EXPECT_TRUE(woken.front()) << "the press woke it";
  EXPECT_EQ(std::count(woken.begin(), woken.end(), true), 1) << "input while it fires wakes nothing";
  woken.clear();

  pauseEnd = seams.desktop.ticks + 3;
  seams.desktop.Raise(InputEvent::PointerMoved);
  ASSERT_TRUE(Eventually([&] { return !woken.empty(); }));
  seams.desktop.ticks += 3;
  ASSERT_TRUE(Eventually([&] { return !pauseEnd; }));
  EXPECT_EQ(woken, (std::vector<bool>{true, false})) << "the pause's end is no input";
  woken.clear();

  watcher.SetMode(Timer::kModeMultiple);
  ASSERT_TRUE(Rests());
  EXPECT_EQ(woken, std::vector<bool>{false}) << "arming it again is no input";
}

TEST_F(TimersTest, InputArrivingDuringAFiringKeepsItAwake) {
  bool raise = true;
  watcher.SetPeriod(5);
  watcher.Action = [&](Timer&) {
    ++firings;
    // The seam takes in a move while the action reads the pointer.
    if (raise) seams.desktop.Raise(InputEvent::PointerMoved);
    platform::System::MouseDown();
  };
  watcher.RestWhileInputIdle();
  watcher.SetMode(Timer::kModeMultiple);
  EXPECT_TRUE(FiresAgain());
  raise = false;
  EXPECT_TRUE(Rests());
}

TEST_F(TimersTest, ArmingARestingTimerWakesIt) {
  StartWatcher();
  ASSERT_TRUE(Rests());
  watcher.SetMode(Timer::kModeMultiple);
  const int before = firings;
  EXPECT_TRUE(Eventually([&] { return firings > before; }));
}

TEST_F(TimersTest, ItNeverRestsWhereTheSeamCannotReportInput) {
  platform::SetInput(nullptr);  // the seam that reports nothing
  StartWatcher();
  EXPECT_TRUE(FiresAgain());
  EXPECT_TRUE(FiresAgain());
}

TEST_F(TimersTest, AKeyReleaseRunsTheActionAtOnceWhileTheTimerIsOn) {
  Timer keyUp;
  keyUp.SetPeriod(60000);
  keyUp.Action = [&](Timer&) { ++firings; };
  keyUp.FireOnKeyRelease();

  seams.desktop.Raise(InputEvent::KeyUp);
  ProcessPending();
  EXPECT_EQ(firings, 0) << "the timer is off";

  keyUp.SetMode(Timer::kModeMultiple);
  for (InputEvent event : {InputEvent::KeyDown, InputEvent::ButtonUp, InputEvent::PointerMoved}) {
    seams.desktop.Raise(event);
  }
  ProcessPending();
  EXPECT_EQ(firings, 0) << "only a key release counts";

  seams.desktop.Raise(InputEvent::KeyUp);
  seams.desktop.Raise(InputEvent::KeyUp);
  EXPECT_EQ(firings, 0) << "not inside the report, which may come while a handler reads the keys";
  ProcessPending();
  EXPECT_EQ(firings, 1) << "one run for the releases reported together";
  EXPECT_EQ(keyUp.Mode(), Timer::kModeMultiple);
}

// --- One reading of the pointer per handler, at any depth -----------------

TEST_F(TimersTest, EachHandlerReadsThePointerOnceAndANestedOneReadsItsOwn) {
  seams.desktop.pointer = {10, 20, false};
  platform::Dispatch("outer", [&] {
    EXPECT_EQ(platform::System::MouseX(), 10);
    seams.desktop.pointer = {30, 40, true};
    EXPECT_EQ(platform::System::MouseX(), 10) << "one reading per handler";
    EXPECT_FALSE(platform::System::MouseDown());
    platform::Dispatch("nested", [&] {
      EXPECT_EQ(platform::System::MouseX(), 30);
      EXPECT_TRUE(platform::System::MouseDown());
    });
    EXPECT_EQ(platform::System::MouseY(), 20) << "the outer handler keeps its reading";
  });
}

TEST_F(TimersTest, ATimerFiringInANestedEventLoopReadsAfresh) {
  // A handler that runs an event loop of its own, as a modal dialog does;
  // the timer's firings in it must follow the pointer.
  std::vector<int> seen;
  watcher.SetPeriod(5);
  watcher.Action = [&](Timer&) { seen.push_back(platform::System::MouseX()); };
  seams.desktop.pointer = {1, 1, true};
  platform::Dispatch("modal dialog", [&] {
    platform::System::MouseX();
    watcher.SetMode(Timer::kModeMultiple);
    ASSERT_TRUE(Eventually([&] { return !seen.empty(); }));
    seams.desktop.pointer = {600, 600, false};
    EXPECT_TRUE(Eventually([&] { return seen.back() == 600; }));
  });
  watcher.SetMode(Timer::kModeOff);
  EXPECT_EQ(seen.front(), 1);
}

}  // namespace
