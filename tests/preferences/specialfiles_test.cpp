// Ticking "Start on login" with something other than a small readable file
// where the preference file or the login item's entry belongs: the tick
// neither waits nor fills the memory, a file that could not be read is
// kept beside the new one and the log names both, and what the program
// does not know of a file it could read stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/windowpreferences.h"
#include "tests/preferences/preferences_fixture.h"
#include "tests/support/dialogs.h"
#include "tests/support/specialfiles.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The preference file the tick writes where it read nothing.
const std::string kChosen = "{\n    \"OpenAuto\": \"True\"\n}\n";
// A key the program does not know, in a file it cannot parse.
const std::string kSyntaxError = "{\"Mine\": \"kept\", \"OpenAuto\": \"False\",";
const std::string kBadUTF8 = "{\"Mine\": \"\xff\xfe\", \"OpenAuto\": \"False\"}";

testing_support::SpecialFile Holding(const char* what, const std::string& bytes, const std::string& reason) {
  return {what, [bytes](const std::string& path) { WriteFile(path, bytes); },
          [bytes](const std::string& path) {
            return fs::is_regular_file(fs::symlink_status(path)) && ReadFile(path) == bytes;
          },
          reason};
}

// Files the preference store reads but cannot parse.
std::vector<testing_support::SpecialFile> Unparsable() {
  return {Holding("a syntax error", kSyntaxError, "unterminated object at byte 37"),
          Holding("bad UTF-8", kBadUTF8, "invalid UTF8 string at byte 10")};
}

bool IsFifo(const std::string& path) { return fs::is_fifo(fs::symlink_status(path)); }

class SpecialFiles : public PreferencesTest {
 protected:
  SpecialFiles() {
    fs::create_directories(ConfigHome() + "/autostart");
    // A writer that a FIFO's reader would meet after the watchdog let it go
    // must not end the test.
    signal(SIGPIPE, SIG_IGN);
  }
  ~SpecialFiles() override { signal(SIGPIPE, SIG_DFL); }

  std::string PreferenceFile() const { return ConfigHome() + "/com.orvelsoftware.tovalith.json"; }

  // Ticks "Start on login" in a new Preferences window; false when the tick
  // had not returned after five seconds. A watchdog then lets go of a tick
  // that waits at a FIFO, by opening the FIFOs as reader and writer, so
  // that the test fails instead of waiting for ever.
  bool Tick() {
    std::atomic<bool> done = false;
    std::atomic<bool> held = false;
    std::thread watchdog([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (std::chrono::steady_clock::now() < deadline) continue;
        held = true;
        for (const std::string& path : {PreferenceFile(), EntryPath()}) {
          if (!IsFifo(path)) continue;
          const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
          if (fd < 0) continue;
          char drain[4096];
          for (int i = 0; i < 4; ++i) {
            while (read(fd, drain, sizeof drain) > 0) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
          close(fd);
        }
      }
    });
    {
      const platform::Ref<WindowPreferences> window = WindowPreferences::Instance();
      window->CkbxStartOnLogin->SetValue(true);
      window->Close();
    }
    done = true;
    watchdog.join();
    return !held;
  }

  // The log line that names the file that could not be read and where it
  // was kept.
  static std::string KeptLine(const std::string& path, const std::string& reason) {
    return path + ": " + reason + "; kept as " + path + ".unreadable";
  }
  long Count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }

  bool EntryRunsTheStarter() const {
    const std::optional<std::string> entry = Entry();
    return entry && entry->find("\nHidden=false\n") != std::string::npos &&
           entry->find("\nExec=\"" + starter + "\"\n") != std::string::npos;
  }
};

TEST_F(SpecialFiles, ThePreferenceFile) {
  std::vector<testing_support::SpecialFile> specials = testing_support::UnreadableFiles();
  for (const testing_support::SpecialFile& s : Unparsable()) specials.push_back(s);
  for (const testing_support::SpecialFile& s : specials) {
    SCOPED_TRACE(s.what);
    fs::remove_all(ConfigHome());
    fs::create_directories(ConfigHome());
    s.make(PreferenceFile());
    log.clear();
    ASSERT_TRUE(Tick()) << "the tick waited";
    const std::string path = PreferenceFile();
    EXPECT_TRUE(Module1::WillStartOnLOgin);
    EXPECT_EQ(ReadFile(path), kChosen);
    EXPECT_TRUE(s.is(path + ".unreadable")) << "what could not be read is kept";
    EXPECT_GE(Count("Preferences unreadable, read as empty: " + path + ": " + s.reason), 1);
    EXPECT_EQ(Count(KeptLine(path, s.reason)), 1) << ::testing::PrintToString(log);
    EXPECT_TRUE(EntryRunsTheStarter());
  }
}

TEST_F(SpecialFiles, TheLoginItemsEntry) {
  for (const testing_support::SpecialFile& s : testing_support::UnreadableFiles()) {
    SCOPED_TRACE(s.what);
    fs::remove_all(ConfigHome());
    fs::create_directories(ConfigHome() + "/autostart");
    s.make(EntryPath());
    log.clear();
    ASSERT_TRUE(Tick()) << "the tick waited";
    EXPECT_TRUE(EntryRunsTheStarter()) << Entry().value_or("no entry");
    EXPECT_EQ(ReadFile(PreferenceFile()), kChosen);
    EXPECT_TRUE(s.is(EntryPath() + ".unreadable")) << "what could not be read is kept";
    EXPECT_EQ(Count("Login item unreadable, read as none: " + EntryPath() + ": " + s.reason), 1)
        << ::testing::PrintToString(log);
    EXPECT_EQ(Count(KeptLine(EntryPath(), s.reason)), 1) << ::testing::PrintToString(log);
  }
  // Kept line by line, whatever the lines hold.
  for (const std::string& line : {kSyntaxError, kBadUTF8}) {
    SCOPED_TRACE(line);
    fs::remove_all(ConfigHome());
    fs::create_directories(ConfigHome() + "/autostart");
    WriteFile(EntryPath(), line);
    ASSERT_TRUE(Tick());
    EXPECT_TRUE(EntryRunsTheStarter()) << Entry().value_or("no entry");
    EXPECT_NE(Entry()->find("\n" + line + "\n"), std::string::npos) << *Entry();
    EXPECT_FALSE(fs::exists(fs::symlink_status(EntryPath() + ".unreadable")));
  }
}

// A folder is never moved: the write fails and says so.
TEST_F(SpecialFiles, AFolderInTheEntrysPlaceStaysAndTheLoginItemIsNotWritten) {
  fs::create_directories(EntryPath());
  log.clear();
  ASSERT_TRUE(Tick());
  EXPECT_TRUE(fs::is_directory(EntryPath()));
  EXPECT_FALSE(fs::exists(EntryPath() + ".unreadable"));
  EXPECT_EQ(Count("Login item unreadable, read as none: " + EntryPath() + ": a folder, not a file"), 1);
  EXPECT_EQ(Count("Login item not written: " + EntryPath() + ": Is a directory"), 1) << ::testing::PrintToString(log);
  EXPECT_EQ(Count(" --TL-- ServiceManagementModuleMBS.LoginItemSetEnabled"), 0);
}

// Keys of a file it could read that the program does not know stay, and
// nothing is kept aside.
TEST_F(SpecialFiles, UnknownKeysOfAReadableFileStay) {
  WriteFile(PreferenceFile(), R"({"Mine": "kept", "Count": 3, "OpenAuto": "False"})");
  log.clear();
  ASSERT_TRUE(Tick());
  EXPECT_EQ(ReadFile(PreferenceFile()),
            "{\n    \"Count\": 3,\n    \"Mine\": \"kept\",\n    \"OpenAuto\": \"True\"\n}\n");
  EXPECT_FALSE(fs::exists(PreferenceFile() + ".unreadable"));
}

// Of several unreadable files in turn, each is kept under a name of its
// own, the first under the plain name, and the log names each.
TEST_F(SpecialFiles, EveryUnreadableFileIsKept) {
  const std::vector<std::string> contents{kSyntaxError, kBadUTF8, kSyntaxError + " "};
  for (const std::string& content : contents) {
    fs::remove(PreferenceFile());
    WriteFile(PreferenceFile(), content);
    log.clear();
    ASSERT_TRUE(Tick());
    EXPECT_EQ(ReadFile(PreferenceFile()), kChosen);
  }
  const std::string kept = PreferenceFile() + ".unreadable";
  EXPECT_EQ(ReadFile(kept), contents[0]);
  EXPECT_EQ(ReadFile(kept + ".1"), contents[1]);
  EXPECT_EQ(ReadFile(kept + ".2"), contents[2]);
  const std::string named = "; kept as " + kept + ".2";
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [&](const std::string& line) {
                            return line.rfind(PreferenceFile() + ": ", 0) == 0 && line.ends_with(named);
                          }),
            1)
      << testing::PrintToString(log);
}

}  // namespace
