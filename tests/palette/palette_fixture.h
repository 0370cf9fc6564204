#pragma once
// A palette as the application opens it, on a fake 900-pixel screen with
// fake seams and every log line recorded.
//
// The debounces of the paging methods keep their times for the whole run,
// as they do in the program, so each test starts its fake clock well after
// where the previous test left it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <cstdlib>

#include "palette/window1.h"
#include "platform/framework/bundle.h"
#include "platform/framework/screen.h"
#include "platform/framework/system.h"
#include "platform/framework/window.h"
#include "shell/app.h"
#include "shell/mainmenubar.h"
#include "shell/module1.h"
#include "tests/support/fakes.h"

class PaletteTest : public ::testing::Test {
 protected:
  // The first call of each paging method in a run only starts its count;
  // unless told otherwise, the fixture makes those calls once for the run.
  explicit PaletteTest(bool startPagingCounts = true) {
    static int64_t runClock = 1000000;
    runClock += 100000;
    seams.desktop.ticks = runClock;
    const char* resources = std::getenv("TOVALITH_RESOURCES");
    platform::SetBundleResourcesPath(resources != nullptr ? resources : "");
    platform::OverrideScreen(platform::ScreenInfo{0, 0, 900, 700, 0, 25, 900, 675});
    platform::SetLogObserver([this](const std::string& line) { log.push_back(line); });
    app.SetMenuBar(MainMenuBar::Instance());
    Module1::InvertListBox1 = false;
    Module1::laRow = -1;
    Module1::laColumn = -1;
    palette = platform::New<Window1>();
    app.MainWindow = palette;
    // Only what the tests themselves make the palette log.
    log.clear();
    static bool countsStarted = false;
    if (startPagingCounts && !countsStarted) {
      countsStarted = true;
      palette->Up(0);
      palette->Down(0);
      Wait(1000);
    }
  }
  ~PaletteTest() override {
    for (const auto& window : platform::Window::OpenWindows()) window->Close();
    platform::SetLogObserver(nullptr);
    platform::OverrideScreen(std::nullopt);
    platform::SetBundleResourcesPath("");
  }

  // Moves the fake clock on.
  void Wait(int ticks) { seams.desktop.ticks += ticks; }

  testing_support::FakeSeams seams;
  std::vector<std::string> log;
  App app;
  platform::Ref<Window1> palette;
};
