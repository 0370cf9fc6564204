/*
 * Checks the autostart desktop entry that the two login-item calls write in the fixture's config
 * home: LoginItemSetEnabled sets Hidden and X-GNOME-Autostart-enabled, and RegisterHelperApp
 * writes Name and a double-quoted Exec for the starter inside the running bundle. Either call may
 * come first, and each keeps what the other wrote. The tests also show that the user's own lines
 * and other groups stay, that refused calls leave the file untouched, and that a moved bundle is
 * followed only when update is true. Quoting of awkward bundle paths is checked as text and then
 * by launching the entry with gio.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/kit/loginitem.h"
#include "tests/preferences/preferences_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::ServiceManagementModuleMBS::LoginItemSetEnabled;
using platform::ServiceManagementModuleMBS::RegisterHelperApp;

// The entry file is named after this identifier plus ".desktop", as the folder listing below
// shows.
constexpr const char* kIdentifier = "com.orvelsoftware.tovalith";

// Ends with the newline so that find() matches the whole Exec value, not just a prefix of a longer
// path.
std::string Exec(const std::string& quotedPath) { return "Exec=" + quotedPath + "\n"; }

// Lists every name in the folder in directory order; the order does not matter, since it is
// compared only with a single name.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
  return files;
}

using LoginItem = PreferencesTest;

// A fresh entry gets its keys in this order: Type, Hidden, the autostart switch, Name, then Exec
// with the starter's path in double quotes.
TEST_F(LoginItem, EnablingThenRegisteringMakesAnEntryThatRunsTheStarterOfTheRunningBundle) {
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, true));
  ASSERT_TRUE(RegisterHelperApp("Tovalith-Starter.app", true));
  EXPECT_EQ(Entry(), "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Hidden=false\n"
                     "X-GNOME-Autostart-enabled=true\n"
                     "Name=Tovalith-Starter\n" +
                         Exec("\"" + starter + "\""));
  // The folder must hold only the .desktop file, so any other file written there beside it would
  // fail this check.
  EXPECT_EQ(FilesIn(ConfigHome() + "/autostart"), std::vector<std::string>{"com.orvelsoftware.tovalith.desktop"})
      << "no temporary file is left";
}

// Disabling after registering flips Hidden to true and the autostart switch to false, but leaves
// Name and Exec as they were.
TEST_F(LoginItem, EnablingSwitchesOnlyWhetherTheEntryRuns) {
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, true));
  ASSERT_TRUE(RegisterHelperApp("Tovalith-Starter.app", true));
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, false));
  EXPECT_EQ(Entry(), "[Desktop Entry]\n"
                     "Type=Application\n"
                     "Hidden=true\n"
                     "X-GNOME-Autostart-enabled=false\n"
                     "Name=Tovalith-Starter\n" +
                         Exec("\"" + starter + "\""));
}

// Registering before any enabling produces an entry that is switched off; enabling afterwards
// flips the switches and keeps the Exec that registering wrote.
TEST_F(LoginItem, RegisteringAloneLeavesANewEntrySwitchedOff) {
  ASSERT_TRUE(RegisterHelperApp("Tovalith-Starter.app", true));
  const std::string registered = *Entry();
  EXPECT_NE(registered.find("\nHidden=true\n"), std::string::npos) << registered;
  EXPECT_NE(registered.find("\nX-GNOME-Autostart-enabled=false\n"), std::string::npos) << registered;
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, true));
  EXPECT_NE(Entry()->find("\nHidden=false\n"), std::string::npos);
  EXPECT_NE(Entry()->find(Exec("\"" + starter + "\"")), std::string::npos) << "enabling keeps the program";
}

TEST_F(LoginItem, UpdateDecidesWhetherAnEntryFollowsAMovedBundle) {
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, true));
  ASSERT_TRUE(RegisterHelperApp("Tovalith-Starter.app", true));
  const std::string before = *Entry();

  // The bundle folder is renamed and the resources path pointed into it, so the running bundle now
  // lives at moved; movedStarter swaps the bundle prefix of starter for the new folder.
  const std::string moved = root.path() + "/Moved.app";
  fs::rename(bundle, moved);
  platform::SetBundleResourcesPath(moved + "/Contents/Resources");
  const std::string movedStarter = moved + starter.substr(bundle.size());

  // update false still succeeds but leaves the entry byte for byte as it was, stale path included.
  EXPECT_TRUE(RegisterHelperApp("Tovalith-Starter.app", false));
  EXPECT_EQ(Entry(), before) << "without update an entry keeps its program";
  EXPECT_TRUE(RegisterHelperApp("Tovalith-Starter.app", true));
  EXPECT_NE(Entry()->find(Exec("\"" + movedStarter + "\"")), std::string::npos) << *Entry();
}

// Hidden and Exec are replaced where they stand in the Desktop Entry group, the missing switch and
// Name are added at that group's end before its blank line, and the Exec of the other group is
// left untouched.
TEST_F(LoginItem, TheUsersOwnLinesAndGroupsStay) {
  fs::create_directories(ConfigHome() + "/autostart");
  std::ofstream(EntryPath()) << "# mine\n[Desktop Entry]\nType=Application\nHidden=true\nComment=kept\n"
                                "Exec=/old/path\n\n[Desktop Action Other]\nExec=/other\nName=Other\n";
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, true));
  ASSERT_TRUE(RegisterHelperApp("Tovalith-Starter.app", true));
  EXPECT_EQ(Entry(), "# mine\n[Desktop Entry]\nType=Application\nHidden=false\nComment=kept\n" +
                         Exec("\"" + starter + "\"") +
                         "X-GNOME-Autostart-enabled=true\nName=Tovalith-Starter\n\n"
                         "[Desktop Action Other]\nExec=/other\nName=Other\n");
}

// Refused here: an identifier with a slash or empty, a missing helper, a name without or with only
// the .app suffix, a path that climbs out of the LoginItems folder, an empty name, and a starter
// without execute permission; the entry must be unchanged after all of them.
TEST_F(LoginItem, RefusedCallsLeaveTheEntryAsItWas) {
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, true));
  const std::string before = *Entry();
  EXPECT_FALSE(LoginItemSetEnabled("a/b", true));
  EXPECT_FALSE(LoginItemSetEnabled("", true));
  for (const char* name : {"Missing.app", "Tovalith-Starter", ".app", "../LoginItems/Tovalith-Starter.app", ""}) {
    EXPECT_FALSE(RegisterHelperApp(name, true)) << name;
  }
  fs::permissions(starter, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(RegisterHelperApp("Tovalith-Starter.app", true)) << "a starter that cannot run";
  EXPECT_EQ(Entry(), before);

  // A plain file where the autostart folder belongs makes enabling fail.
  fs::remove_all(ConfigHome() + "/autostart");
  std::ofstream(ConfigHome() + "/autostart") << "a file where the folder belongs";
  EXPECT_FALSE(LoginItemSetEnabled(kIdentifier, true));
}

// A bundle path that a desktop must take literally: blanks, quotes, a
// variable, a command substitution, a backslash and a field code.
class AwkwardBundle : public PreferencesTest {
 protected:
  AwkwardBundle() : PreferencesTest("My \"Tova\" $HOME `id` 100%u \\n.app") {}
};

TEST_F(AwkwardBundle, ExecQuotesThePathByTheDesktopEntryRules) {
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, true));
  ASSERT_TRUE(RegisterHelperApp("Tovalith-Starter.app", true));
  // Quoted as an argument ("\" before " ` $ \, and %% for %), then the
  // backslashes escaped once more as a string value.
  const std::string quoted = "\"" + root.path() +
                             "/My \\\\\"Tova\\\\\" \\\\$HOME \\\\`id\\\\` 100%%u \\\\\\\\n.app"
                             "/Contents/Library/LoginItems/Tovalith-Starter.app/Contents/MacOS/Tovalith-Starter\"";
  // The leading newline makes the match start at the beginning of a line; as an example, a quote
  // in the path appears in the file as two backslashes followed by the quote.
  EXPECT_NE(Entry()->find("\n" + Exec(quoted)), std::string::npos) << *Entry();
}

// Polls up to 500 times at 10 ms intervals, about five seconds, then sleeps 50 ms more and returns
// whether the file exists, false if it never appeared.
bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer may still be writing
  return fs::exists(path);
}

// GLib's launcher checks the program's path before it undoes "%%", so this
// bundle has no "%"; the quoting above covers it.
class BundleForGio : public PreferencesTest {
 protected:
  BundleForGio() : PreferencesTest("My \"Tova\" $HOME `id` \\n.app") {}
};

TEST_F(BundleForGio, ADesktopLauncherRunsTheStarterAtThatPath) {
  ASSERT_TRUE(LoginItemSetEnabled(kIdentifier, true));
  ASSERT_TRUE(RegisterHelperApp("Tovalith-Starter.app", true));
  const std::string record = root.path() + "/record";
  setenv("STARTER_RECORD", record.c_str(), 1);
  // The starter inherits STARTER_RECORD from this environment; the exit status must show a normal
  // exit with code 0.
  const int status = std::system(("gio launch '" + EntryPath() + "'").c_str());
  unsetenv("STARTER_RECORD");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "gio launch failed";
  ASSERT_TRUE(WaitForFile(record));
  std::ifstream file(record);
  std::string path;
  std::string count;
  std::getline(file, path);
  std::getline(file, count);
  // The record's first line must equal the starter's path exactly as registered, and its second
  // line must read 0.
  EXPECT_EQ(path, starter);
  EXPECT_EQ(count, "0");
}

}  // namespace
