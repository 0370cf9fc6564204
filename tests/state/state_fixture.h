/*
 * Changes process-wide hooks around each test in a fixed order: the constructor points
 * XDG_DATA_HOME at a temporary folder, overrides the screen, installs callbacks that record into
 * the public vectors, then binds the menu bar and resets Module1's statics. The destructor undoes
 * these hooks. Members are built in declaration order, so the fake seams exist before `app` and
 * outlive it, and `data` is destroyed last.
 */
#pragma once
// An App with its menu bar on a fake 900-pixel screen, its application data
// in a fresh folder, every log line recorded and every dialog answered by
// the test: message dialogs with `answer`, file dialogs with `chosenPath`
// ("" cancels). Each dialog shown is kept for the test to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "palette/window1.h"
#include "platform/framework/dialogs.h"
#include "platform/framework/screen.h"
#include "platform/framework/system.h"
#include "platform/framework/window.h"
#include "shell/app.h"
#include "shell/mainmenubar.h"
#include "shell/module1.h"
#include "tests/support/dialogs.h"
#include "tests/support/fakes.h"
#include "tests/support/tempdir.h"

class StateTest : public ::testing::Test {
 protected:
  StateTest() {
    // Saves any earlier value so the destructor can put it back rather than leave this test's
    // folder set for later tests.
    const char* previous = std::getenv("XDG_DATA_HOME");
    if (previous != nullptr) previousDataHome_ = previous;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    platform::OverrideScreen(platform::ScreenInfo{0, 0, 900, 700, 0, 25, 900, 675});
    // Each callback installed here captures this, and the destructor replaces every one of them
    // before the members are destroyed.
    platform::SetLogObserver([this](const std::string& line) { log.push_back(line); });
    platform::AnswerMessageDialogs([this](const platform::MessageDialog& dialog) {
      dialogs.push_back(dialog);
      return answer;
    });
    platform::AnswerFileDialogs([this](const platform::FileDialogRequest& request) {
      fileRequests.push_back(request);
      return chosenPath;
    });
    platform::ObserveShowURL([this](const std::string& url) {
      urls.push_back(url);
      return true;
    });
    app.SetMenuBar(MainMenuBar::Instance());
    app.BindMenuHandlers();
    // These are statics that outlive one test, so each test starts from the same values.
    Module1::SetCorner("");
    Module1::WillStartOnLOgin = false;
    Module1::AppMenuClicked = false;
  }
  ~StateTest() override {
    // Runs before the dialog hooks are reset, so a dialog shown while a window closes is still
    // answered with `answer` and recorded.
    for (const auto& window : platform::Window::OpenWindows()) window->Close();
    testing_support::AnswerDialogsByDefault();
    platform::SetLogObserver(nullptr);
    platform::OverrideScreen(std::nullopt);
    if (previousDataHome_) {
      setenv("XDG_DATA_HOME", previousDataHome_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

  std::string Folder() const { return data.path() + "/com.orvelsoftware.tovalith"; }
  std::string SessionFile() const { return Folder() + "/sessionstate.tsv"; }

  // The parent folder must already exist; WriteSession creates it first.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void WriteSession(const std::string& bytes) const {
    std::filesystem::create_directories(Folder());
    WriteFile(SessionFile(), bytes);
  }

  // A palette opened as the application opens it.
  platform::Ref<Window1> OpenPalette() {
    app.MainWindow = platform::New<Window1>();
    return app.MainWindow;
  }

  // Counts recorded lines equal to the whole of `line`, not lines containing it.
  long Count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }

  testing_support::TempDir data;
  testing_support::FakeSeams seams;
  std::vector<std::string> log;
  platform::MessageDialog::Answer answer = platform::MessageDialog::Answer::Action;
  std::string chosenPath;
  std::vector<platform::MessageDialog> dialogs;
  std::vector<platform::FileDialogRequest> fileRequests;
  std::vector<std::string> urls;
  App app;

 private:
  std::optional<std::string> previousDataHome_;
};
