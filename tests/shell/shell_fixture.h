#pragma once
// An App with its menu bar on a fake 900-pixel screen, with fake seams and
// every log line recorded; every window it opened is closed afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/screen.h"
#include "platform/framework/system.h"
#include "platform/framework/window.h"
#include "shell/app.h"
#include "shell/mainmenubar.h"
#include "shell/module1.h"
#include "tests/support/fakes.h"

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    platform::OverrideScreen(platform::ScreenInfo{0, 0, 900, 700, 0, 25, 900, 675});
    platform::SetLogObserver([this](const std::string& line) { log.push_back(line); });
    platform::System::SetCommandLine({"/opt/Tovalith.app/Contents/MacOS/Tovalith"});
    app.SetMenuBar(MainMenuBar::Instance());
    app.BindMenuHandlers();
    Module1::SetCorner("");
  }
  ~ShellTest() override {
    for (const auto& window : platform::Window::OpenWindows()) window->Close();
    platform::SetLogObserver(nullptr);
    platform::OverrideScreen(std::nullopt);
  }

  testing_support::FakeSeams seams;
  std::vector<std::string> log;
  App app;
};
