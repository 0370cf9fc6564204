/*
 * Tests how processes are named and listed. ProcessName takes an executable path and gives the
 * enclosing bundle's name or else the file's own name, and DisplayIdentity normalises DISPLAY
 * strings. The list tests start Sleeper copies of sleep under chosen paths and DISPLAY values,
 * with this process's own DISPLAY set to a unique value. They then walk ProcessMBS from
 * GetFirstProcess through GetNextProcess and count the names seen, so only processes on the same
 * display are expected.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/runtime.h"
#include "platform/kit/process.h"
#include "tests/support/scopedenv.h"
#include "tests/starter/sleeper.h"
#include "tests/support/tempdir.h"

namespace {

using platform::ProcessName;
using testing_support::Sleeper;

// A bundle name is used only when the path ends in "<name>.app/Contents/MacOS/<executable>", with
// that exact letter case, the executable directly inside MacOS and a non-empty name before ".app".
// A nested login-item bundle gives the innermost bundle.
TEST(ProcessName, ABundlesExecutableNamesItsBundle) {
  struct Case {
    const char* executable;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{
           {"/opt/Tovalith.app/Contents/MacOS/Tovalith", "Tovalith.app"},
           {"/Tovalith.app/Contents/MacOS/Tovalith", "Tovalith.app"},
           {"/home/u/Applications/My Tools.app/Contents/MacOS/run", "My Tools.app"},
           {"/opt/Tovalith.app/Contents/Library/LoginItems/Tovalith-Starter.app/Contents/MacOS/Tovalith-Starter",
            "Tovalith-Starter.app"},
           // Anything else by the executable's own name.
           {"/usr/bin/sleep", "sleep"},
           {"/opt/Tovalith/Contents/MacOS/Tovalith", "Tovalith"},
           {"/opt/Tovalith.app/Contents/Resources/helper", "helper"},
           {"/opt/Tovalith.app/Contents/MacOS/tools/helper", "helper"},
           {"/opt/Tovalith.app/MacOS/Tovalith", "Tovalith"},
           {"/opt/Tovalith.app/contents/macos/Tovalith", "Tovalith"},
           {"/opt/.app/Contents/MacOS/x", "x"},
       }) {
    // The path is streamed with each failure so the failing case can be found in the output.
    EXPECT_EQ(ProcessName(c.executable), c.name) << c.executable;
  }
}

// The do-while records the first entry before asking for a next one, so the caller must make sure
// at least one process is listed.
std::vector<std::string> ListedNames() {
  platform::ProcessMBS process;
  std::vector<std::string> names;
  process.GetFirstProcess();
  do {
    names.push_back(process.Name());
  } while (process.GetNextProcess());
  return names;
}

size_t Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// The list holds the processes of this user on this display, each named
// by the rule above.
TEST(ProcessList, HoldsTheProcessesOfThisDisplayByName) {
  testing_support::TempDir root;
  // Adding the test's pid makes the DISPLAY value unique, so only the sleepers started here share
  // it.
  const std::string display = ":tovalith-process-test-" + std::to_string(getpid());
  const testing_support::ScopedEnv ownDisplay("DISPLAY", display);
  const std::string bundle = root.path() + "/A b.app/Contents/MacOS/A";
  Sleeper inBundle(bundle, display);
  Sleeper plain(root.path() + "/tools/napper", display);
  // Appending "0" gives a different display, so this sleeper must not be listed.
  Sleeper otherDisplay(root.path() + "/Other.app/Contents/MacOS/Other", display + "0");
  // std::nullopt starts the sleeper with no DISPLAY at all.
  Sleeper noDisplay(root.path() + "/None.app/Contents/MacOS/None", std::nullopt);
  Sleeper replaced(root.path() + "/Gone.app/Contents/MacOS/Gone", display);
  ASSERT_TRUE(inBundle.Running() && plain.Running() && otherDisplay.Running() && noDisplay.Running() &&
              replaced.Running());
  // The executable is deleted while its process runs. The process must still be listed under its
  // bundle name.
  std::filesystem::remove(root.path() + "/Gone.app/Contents/MacOS/Gone");

  const std::vector<std::string> names = ListedNames();
  EXPECT_EQ(Count(names, "A b.app"), 1u);
  EXPECT_EQ(Count(names, "napper"), 1u);
  EXPECT_EQ(Count(names, "Gone.app"), 1u) << "a program whose file was replaced still runs";
  EXPECT_EQ(Count(names, "Other.app"), 0u) << "another display is another session";
  EXPECT_EQ(Count(names, "None.app"), 0u);
  // No listed process may have an empty name.
  EXPECT_EQ(Count(names, ""), 0u);
}

// A process with a large environment, as far as the system lets a program
// have one, is still known by its display, named at the end of it.
TEST(ProcessList, KnowsTheDisplayOfAProcessWithALargeEnvironment) {
  testing_support::TempDir root;
  const std::string display = ":tovalith-process-test-" + std::to_string(getpid());
  const testing_support::ScopedEnv ownDisplay("DISPLAY", display);
  // One variable may hold at most 128 KiB.
  const std::string padding(100 * 1024, 'x');
  // Three 100 KiB variables put about 300 KiB of environment into the sleeper. The listing must
  // still find DISPLAY in it.
  const testing_support::ScopedEnv pad1("TOVALITH_TEST_PAD1", padding);
  const testing_support::ScopedEnv pad2("TOVALITH_TEST_PAD2", padding);
  const testing_support::ScopedEnv pad3("TOVALITH_TEST_PAD3", padding);
  Sleeper large(root.path() + "/Large.app/Contents/MacOS/Large", display);
  ASSERT_TRUE(large.Running());
  EXPECT_EQ(Count(ListedNames(), "Large.app"), 1u);
}

TEST(DisplayIdentity, NamesADisplayByHostAndNumber) {
  char host[256] = {};
  // The buffer is zeroed and one byte is held back, so the name ends in a zero even if it was cut
  // short.
  gethostname(host, sizeof host - 1);
  const std::string here = host;
  struct Case {
    const char* display;
    std::string identity;
  };
  // Local forms ":", "unix:" and "unix/:" become this host. A screen suffix such as ".0" is
  // dropped, and ":00" becomes ":0". A "tcp/" prefix is removed, and a named host stays as given.
  for (const Case& c : std::vector<Case>{
           {":0", here + ":0"},
           {":0.0", here + ":0"},
           {":0.1", here + ":0"},
           {"unix:0", here + ":0"},
           {"unix:0.0", here + ":0"},
           {"unix/:0", here + ":0"},
           {":00", here + ":0"},
           {":12", here + ":12"},
           {"localhost:10.0", "localhost:10"},
           {"tcp/example.org:3", "example.org:3"},
           {"example.org:3.0", "example.org:3"},
           // Texts that name no display stay as they are.
           {"", ""},
           {"0", "0"},
           {":", ":"},
           {":x", ":x"},
           {":0x", ":0x"},
       }) {
    EXPECT_EQ(platform::DisplayIdentity(c.display), c.identity) << c.display;
  }
}

// Every spelling of this display is this display.
TEST(ProcessList, KnowsTheDisplayByAnySpelling) {
  testing_support::TempDir root;
  // A display here must be a plain number so its spellings can be normalised, so 40000 plus the
  // pid modulo 20000 gives a number from 40000 to 59999 that differs between concurrent runs.
  const std::string number = std::to_string(40000 + getpid() % 20000);
  const testing_support::ScopedEnv ownDisplay("DISPLAY", ":" + number);
  Sleeper screen(root.path() + "/Screen.app/Contents/MacOS/Screen", ":" + number + ".0");
  Sleeper local(root.path() + "/Local.app/Contents/MacOS/Local", "unix:" + number);
  // Appending "1" makes a different display number, so this sleeper is not listed.
  Sleeper other(root.path() + "/Other.app/Contents/MacOS/Other", ":" + number + "1");
  // The same number on another host is another display.
  Sleeper remote(root.path() + "/Remote.app/Contents/MacOS/Remote", "example.org:" + number);
  ASSERT_TRUE(screen.Running() && local.Running() && other.Running() && remote.Running());
  const std::vector<std::string> names = ListedNames();
  EXPECT_EQ(Count(names, "Screen.app"), 1u);
  EXPECT_EQ(Count(names, "Local.app"), 1u);
  EXPECT_EQ(Count(names, "Other.app"), 0u);
  EXPECT_EQ(Count(names, "Remote.app"), 0u);
}

TEST(ProcessList, StepsToTheEndAndStaysThere) {
  testing_support::TempDir root;
  const std::string display = ":tovalith-process-test-" + std::to_string(getpid());
  const testing_support::ScopedEnv ownDisplay("DISPLAY", display);
  Sleeper first(root.path() + "/first", display);
  Sleeper second(root.path() + "/second", display);
  ASSERT_TRUE(first.Running() && second.Running());
  platform::ProcessMBS process;
  // Before GetFirstProcess, Name returns an empty string.
  EXPECT_EQ(process.Name(), "") << "before the first";
  process.GetFirstProcess();
  EXPECT_NE(process.Name(), "");
  size_t steps = 0;
  while (process.GetNextProcess()) ++steps;
  const std::string last = process.Name();
  EXPECT_FALSE(process.GetNextProcess());
  EXPECT_EQ(process.Name(), last);
  EXPECT_EQ(steps, 1u);
  std::vector<std::string> names = ListedNames();
  std::sort(names.begin(), names.end());
  // The names are sorted first because the order in which processes are listed is not checked.
  EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
