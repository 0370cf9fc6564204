#pragma once
// The opened application on a fake 900 by 700 screen (available area from
// y 25), driven by fake input and a fake clock. Run() plays the event loop:
// the 5 ms poll on every 5 ms step, the release polls every 10 and 100 ms
// while they are on, with Ticks following the simulated milliseconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "palette/window1.h"
#include "platform/framework/screen.h"
#include "platform/framework/system.h"
#include "platform/framework/timer.h"
#include "platform/framework/window.h"
#include "shell/app.h"
#include "shell/mainmenubar.h"
#include "shell/module1.h"
#include "tests/support/fakes.h"

class MonitorTest : public ::testing::Test {
 protected:
  using Key = platform::Key;
  using Modifier = platform::Modifier;

  // With realScreens the screens are the toolkit's own, as the test's
  // platform gives them, instead of a fake 900 by 700 one.
  explicit MonitorTest(bool realScreens = false) {
    // The poll's timestamps live for the whole run, as Ticks only grows:
    // every test starts far beyond the last one.
    static int64_t start = 0;
    start += 10'000'000;
    seams.desktop.ticks = start;
    seams.desktop.pointer = {600, 400, false};

    if (!realScreens) platform::OverrideScreen(platform::ScreenInfo{0, 0, 900, 700, 0, 25, 900, 675});
    platform::SetLogObserver([this](const std::string& line) { log.push_back(line); });
    Module1::Click.clear();
    Module1::AppMenuClicked = false;
    Module1::InvertListBox1 = false;
    Module1::laRow = -1;
    Module1::laColumn = -1;
    Module1::ListBoxUp = 0;
    app.SetMenuBar(MainMenuBar::Instance());
    Module1::SetCorner("");
    app.Event_Open();
    // The poll has seen the button up, as it has in a running program before
    // any press.
    Poll();
    log.clear();
  }
  ~MonitorTest() override {
    for (const auto& window : platform::Window::OpenWindows()) window->Close();
    platform::SetLogObserver(nullptr);
    platform::OverrideScreen(std::nullopt);
  }

  // Advances the simulated event loop by the given milliseconds.
  void Run(int milliseconds) {
    for (int step = 0; step < milliseconds; step += 5) {
      seams.desktop.ticks += (elapsed_ + 5) * 60 / 1000 - elapsed_ * 60 / 1000;
      elapsed_ += 5;
      app.TimerMonitorKeys->Fire();
      if (elapsed_ % 10 == 0 && app.TimerMonitorMouseUp->Mode() != platform::Timer::kModeOff) {
        app.TimerMonitorMouseUp->Fire();
      }
      if (elapsed_ % 100 == 0 && app.TimerMonitorKeyUp->Mode() != platform::Timer::kModeOff) {
        app.TimerMonitorKeyUp->Fire();
      }
    }
  }
  // One firing of the 5 ms poll alone, at the current Ticks.
  void Poll() { app.TimerMonitorKeys->Fire(); }

  void PointAt(int x, int y) {
    seams.desktop.pointer.x = x;
    seams.desktop.pointer.y = y;
  }
  void Button(bool down) { seams.desktop.pointer.buttonDown = down; }
  void Hold(std::initializer_list<Modifier> modifiers) { seams.desktop.modifiers.insert(modifiers); }
  void Let(std::initializer_list<Modifier> modifiers) {
    for (Modifier m : modifiers) seams.desktop.modifiers.erase(m);
  }

  long Count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
  int64_t Ticks() const { return seams.desktop.ticks; }
  void SetTicks(int64_t ticks) { seams.desktop.ticks = ticks; }

  testing_support::FakeSeams seams;
  std::vector<std::string> log;
  App app;

 private:
  int64_t elapsed_ = 0;
};
