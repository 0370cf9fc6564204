#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/framework/runtime.h"
#include "platform/framework/system.h"
#include "platform/framework/timer.h"
#include "starter/app.h"
#include "tests/starter/sleeper.h"
#include "tests/support/fakes.h"
#include "tests/support/scopedenv.h"
#include "tests/support/specialfiles.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using platform::Timer;
using testing_support::ScopedEnv;
using testing_support::Sleeper;

enum class Tovalith {
  // In ~/Applications, not running.
  Installed,
  // In ~/Applications, and a process named Tovalith.app runs in this session.
  Running,
  // In ~/Applications, and a process named Tovalith, without the extension, runs.
  RunningWithoutExtension,
  // Only outside ~/Applications.
  Elsewhere,
};

const char* Describe(Tovalith tovalith) {
  switch (tovalith) {
    case Tovalith::Installed: return "installed, not running";
    case Tovalith::Running: return "running";
    case Tovalith::RunningWithoutExtension: return "a 'Tovalith' without .app running";
    case Tovalith::Elsewhere: return "not in ~/Applications";
  }
  return "?";
}

// A private home, preference folder and display; Tovalith.app is a script
// that writes its arguments, one a line after their number, to a record.
class StarterTest : public ::testing::Test {
 protected:
  StarterTest()
      : home_("HOME", root.path() + "/home"),
        config_("XDG_CONFIG_HOME", root.path() + "/config"),
        display_("DISPLAY", ":tovalith-starter-test-" + std::to_string(getpid())) {
    fs::create_directories(root.path() + "/config");
    platform::SetLogObserver([this](const std::string& line) { log.push_back(line); });
  }
  ~StarterTest() override { platform::SetLogObserver(nullptr); }

  void PutTovalith(const std::string& folder) const {
    const std::string executable = folder + "/Tovalith.app/Contents/MacOS/Tovalith";
    fs::create_directories(fs::path(executable).parent_path());
    // The record appears whole: written aside, then renamed.
    std::ofstream(executable) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << Record() << ".part' && mv '"
                              << Record() << ".part' '" << Record() << "'\n";
    chmod(executable.c_str(), 0755);
  }

  void SetPreferences(const std::string& json) const {
    std::ofstream(root.path() + "/config/com.orvelsoftware.tovalith.json") << json;
  }

  std::string Record() const { return root.path() + "/record"; }

  // What the launched Tovalith was given, once it has written it; nothing
  // when it did not start within the wait.
  std::optional<std::string> LaunchedWith(std::chrono::milliseconds wait) const {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!fs::exists(Record()) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!fs::exists(Record())) return std::nullopt;
    std::ifstream file(Record());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Starts the starter's application object as the framework does, raising
  // Open in the event loop; returns the loop's exit code once it quits, or
  // 99 when it still runs after ten seconds.
  int RunStarter() {
    App app;
    Timer open;
    open.Action = [&app](Timer&) { app.Event_Open(); };
    open.SetPeriod(0);
    open.SetMode(Timer::kModeSingle);
    Timer stuck;
    stuck.Action = [](Timer&) { platform::Runtime::Current().Quit(99); };
    stuck.SetPeriod(10000);
    stuck.SetMode(Timer::kModeSingle);
    return platform::Runtime::Current().Exec();
  }

  testing_support::TempDir root;
  testing_support::FakeSeams seams;
  std::vector<std::string> log;

 private:
  ScopedEnv home_;
  ScopedEnv config_;
  ScopedEnv display_;
};

TEST_F(StarterTest, LaunchesTovalithHiddenOnlyWhenChosenInstalledAndNotRunning) {
  struct Preference {
    const char* json;
    const char* logged;
    bool launch;
  };
  const std::vector<Preference> preferences{
      {R"({"OpenAuto": "True"})", "True", true},
      {R"({"OpenAuto": "true"})", "true", true},
      {R"({"OpenAuto": "False"})", "False", false},
      {R"({"Other": "True"})", "", false},
      {R"({"OpenAuto": true})", "", false},
  };
  for (const Preference& preference : preferences) {
    for (const Tovalith tovalith :
         {Tovalith::Installed, Tovalith::Running, Tovalith::RunningWithoutExtension, Tovalith::Elsewhere}) {
      SCOPED_TRACE(std::string(preference.json) + ", Tovalith " + Describe(tovalith));
      fs::remove_all(root.path() + "/home");
      fs::remove(Record());
      log.clear();
      SetPreferences(preference.json);
      PutTovalith(root.path() + (tovalith == Tovalith::Elsewhere ? "/elsewhere" : "/home/Applications"));
      std::unique_ptr<Sleeper> running;
      if (tovalith == Tovalith::Running) {
        running = std::make_unique<Sleeper>(root.path() + "/other/Tovalith.app/Contents/MacOS/Tovalith",
                                            std::getenv("DISPLAY"));
      } else if (tovalith == Tovalith::RunningWithoutExtension) {
        running = std::make_unique<Sleeper>(root.path() + "/other/Tovalith", std::getenv("DISPLAY"));
      }
      ASSERT_TRUE(!running || running->Running());
      const int64_t ticks = seams.desktop.ticks;

      EXPECT_EQ(RunStarter(), 0) << "the starter quits";

      EXPECT_EQ(log, std::vector<std::string>{std::string("--TL-- Helper : ") + preference.logged});
      const bool scanned = preference.launch;
      const bool found = tovalith == Tovalith::Running;
      // The tenth of a second comes after a scan that found no Tovalith.
      EXPECT_EQ(seams.desktop.ticks - ticks, scanned && !found ? 6 : 0);
      if (scanned && !found && tovalith != Tovalith::Elsewhere) {
        EXPECT_EQ(LaunchedWith(std::chrono::seconds(5)), "1\nHelper-launched\n");
      } else {
        EXPECT_EQ(LaunchedWith(std::chrono::milliseconds(200)), std::nullopt);
      }
    }
  }
}

TEST_F(StarterTest, AnEmptyApplicationsFolderOrNoneAtAllLaunchesNothing) {
  SetPreferences(R"({"OpenAuto": "True"})");
  EXPECT_EQ(RunStarter(), 0);
  fs::create_directories(root.path() + "/home/Applications/Tovalith.app");
  EXPECT_EQ(RunStarter(), 0) << "a bundle without its program";
  EXPECT_EQ(LaunchedWith(std::chrono::milliseconds(200)), std::nullopt);
  EXPECT_EQ(log.size(), 2u);
}

// A preference file the starter cannot read or parse: it neither waits
// nor fills the memory, logs why, launches nothing, and leaves the file as
// it found it: only Tovalith writes its preferences.
TEST_F(StarterTest, APreferenceFileItCannotReadStartsNothingAndStaysAsItIs) {
  const std::string path = root.path() + "/config/com.orvelsoftware.tovalith.json";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string reason;
  };
  std::vector<Case> cases{
      {"a folder", [&] { fs::create_directory(path); }, "a folder, not a file"},
      {"a syntax error", [&] { SetPreferences(R"({"OpenAuto": "True",)"); }, "unterminated object at byte 20"},
      {"bad UTF-8", [&] { SetPreferences("{\"OpenAuto\": \"True\xff\"}"); }, "invalid UTF8 string at byte 18"},
  };
  for (const testing_support::SpecialFile& s : testing_support::UnreadableFiles()) {
    cases.push_back({s.what, [&path, make = s.make] { make(path); }, s.reason});
  }
  PutTovalith(root.path() + "/home/Applications");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path);
    c.make();
    const auto before = fs::symlink_status(path).type();
    log.clear();
    EXPECT_EQ(RunStarter(), 0) << "the starter quits";
    EXPECT_EQ(log, (std::vector<std::string>{"Preferences unreadable, read as empty: " + path + ": " + c.reason,
                                             "Preferences unreadable, read as empty: " + path + ": " + c.reason,
                                             "--TL-- Helper : "}));
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".unreadable")));
    EXPECT_EQ(LaunchedWith(std::chrono::milliseconds(200)), std::nullopt);
  }
}

}  // namespace
