/*
 * Tests the shell's services: preferences kept as a JSON file under XDG_CONFIG_HOME, the cached
 * resources folder, cached pictures and the fixed layout of the main menu bar. The preference
 * tests each point XDG_CONFIG_HOME at a new temporary folder. They write or corrupt the domain
 * file directly and read it back through ModGlobal, checking both the values returned and the
 * lines sent to the log. The resource and picture tests switch the bundle resources path between
 * an empty folder and the real resources, then reset it to empty.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/framework/bundle.h"
#include "platform/framework/system.h"
#include "platform/framework/textstream.h"
#include "platform/kit/preferences.h"
#include "shell/mainmenubar.h"
#include "shell/modglobal.h"
#include "shell/pictures.h"
#include "shell/tpsf.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// Reads the file through `cat` in a child process. A match there shows that the saved data reached
// the file and is not only held in this process. If popen fails, an empty string comes back and
// the later find fails.
std::string ReadWithAnotherProcess(const std::string& path) {
  std::string output;
  FILE* pipe = popen(("cat '" + path + "'").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

class Preferences : public ::testing::Test {
 protected:
  // The environment variable is set before any preference call, so the domain file path resolves
  // inside this test's temporary folder. The destructor unsets it again.
  Preferences() { setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
  ~Preferences() override { unsetenv("XDG_CONFIG_HOME"); }
  // The path is asked of a new CFPreferences object each time, so it follows whatever
  // XDG_CONFIG_HOME holds at that moment.
  std::string DomainFile() const { return platform::CFPreferences().FilePath(); }
  void WriteDomainFile(const std::string& content) const { std::ofstream(DomainFile()) << content; }

  TempDir config;
};

TEST_F(Preferences, AMissingKeyReadsEmpty) { EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), ""); }

TEST_F(Preferences, ASavedValueIsOnDiskForAnotherProcessWhenSaveReturns) {
  ModGlobal::SavePrefs("OpenAuto", "True");
  EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), "True");
  EXPECT_EQ(DomainFile(), config.path() + "/com.orvelsoftware.tovalith.json");
  // The JSON text must hold the exact pair with one space after the colon.
  EXPECT_NE(ReadWithAnotherProcess(DomainFile()).find("\"OpenAuto\": \"True\""), std::string::npos);

  ModGlobal::SavePrefs("Other", "x");
  ModGlobal::SavePrefs("OpenAuto", "False");
  EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), "False");
  EXPECT_EQ(ModGlobal::LoadPrefs("Other"), "x") << "saving one key keeps the others";
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(config.path())) files.push_back(entry.path().filename());
  // After three saves the folder must hold only the domain file, whatever the save writes along
  // the way.
  EXPECT_EQ(files, std::vector<std::string>{"com.orvelsoftware.tovalith.json"}) << "no temporary file is left";
}

// Only JSON string values are returned. A boolean, a number, an array or a null under a key all
// read as empty, just like a missing key.
TEST_F(Preferences, ValuesThatAreNotStringsReadEmpty) {
  WriteDomainFile(R"({"OpenAuto": true, "Count": 3, "List": ["True"], "Nothing": null, "Text": "True"})");
  for (const char* key : {"OpenAuto", "Count", "List", "Nothing"}) EXPECT_EQ(ModGlobal::LoadPrefs(key), "") << key;
  EXPECT_EQ(ModGlobal::LoadPrefs("Text"), "True");
}

TEST_F(Preferences, ACorruptFileReadsEmptyAndTheNextSaveReplacesIt) {
  for (const std::string& corrupt : {std::string("{\"OpenAuto\": \"Tr"), std::string("[1, 2]"),
                                    std::string("\xff\xfe garbage"), std::string()}) {
    WriteDomainFile(corrupt);
    EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), "");
    ModGlobal::SavePrefs("OpenAuto", "True");
    EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), "True");
  }
}

TEST_F(Preferences, AnUnwritableFolderIsReportedWithTheFileAndTheReason) {
  // A folder under /proc cannot be created, so the save has to fail. The test expects an
  // IOException that names the target file, the folder and the system error.
  setenv("XDG_CONFIG_HOME", "/proc/no-such-folder", 1);
  try {
    ModGlobal::SavePrefs("OpenAuto", "True");
    ADD_FAILURE() << "no failure reported";
  } catch (const platform::IOException& e) {
    EXPECT_EQ(std::string(e.what()), "/proc/no-such-folder/com.orvelsoftware.tovalith.json: cannot create a file in "
                                     "/proc/no-such-folder: No such file or directory");
  }
  // A save that failed leaves nothing behind that could be read back.
  EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), "");
}

// What is not a small regular file reads as no preferences at once, and
// the log names the file and the reason.
TEST_F(Preferences, AFileThatIsNoPreferenceFileReadsEmptyAtOnce) {
  std::vector<std::string> log;
  platform::SetLogObserver([&](const std::string& line) { log.push_back(line); });
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "not a regular file"},
      {"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
       "not a regular file"},
      {"a folder", [](const std::string& path) { fs::create_directory(path); }, "a folder, not a file"},
      {"an oversized file",
       [](const std::string& path) {
         // The prefix before the padding is 29 bytes and the closing quote and brace add 2. So 29
         // + (262144 - 30) + 2 = 262145 bytes, one byte past the limit.
         std::ofstream(path) << "{\"OpenAuto\": \"True\", \"Pad\": \"" << std::string(262144 - 30, 'x') << "\"}";
       },
       "262145 bytes, more than the 262144 bytes such a file can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all clears whatever the previous case left: a FIFO, a symlink, a folder or a file.
    fs::remove_all(DomainFile());
    log.clear();
    c.make(DomainFile());
    EXPECT_EQ(ModGlobal::LoadPrefs("OpenAuto"), "");
    // Each case must produce exactly one log line, with the file path and that case's reason.
    EXPECT_EQ(log, std::vector<std::string>{"Preferences unreadable, read as empty: " + DomainFile() + ": " + c.reason});
  }
  platform::SetLogObserver(nullptr);
}

TEST(Resources, TheFolderIsKeptWhileItExistsAndFoundAgainWhenItHasGone) {
  TempDir parent;
  const std::string folder = parent.path() + "/Resources";
  ASSERT_TRUE(fs::create_directory(folder));
  platform::SetBundleResourcesPath(folder);

  // While the folder exists, repeated calls return the same cached object.
  const auto first = TPSF::Resources();
  EXPECT_EQ(first->NativePath(), folder);
  EXPECT_EQ(TPSF::Resources(), first);

  // Once the folder is deleted, the next call builds a new object with the same path instead of
  // returning the stale one.
  ASSERT_TRUE(fs::remove(folder));
  const auto second = TPSF::Resources();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->NativePath(), folder);
  platform::SetBundleResourcesPath("");
}

// A missing picture returns null and is looked up again on the next call.
TEST(PictureResources, LoadedOnceAndKeptButRetriedWhileMissing) {
  TempDir empty;
  platform::SetBundleResourcesPath(empty.path());
  EXPECT_FALSE(Pictures::ClearX());
  EXPECT_FALSE(Pictures::ClearX());

  platform::SetBundleResourcesPath(std::getenv("TOVALITH_RESOURCES"));
  const auto loaded = Pictures::ClearX();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Width(), 11);
  EXPECT_EQ(loaded->Height(), 11);
  // Once found, the picture is cached: the same object comes back, even after the resources path
  // points at an empty folder.
  EXPECT_EQ(Pictures::ClearX(), loaded) << "the same picture, not a second load";

  platform::SetBundleResourcesPath(empty.path());
  EXPECT_EQ(Pictures::ClearX(), loaded) << "kept once loaded";
  platform::SetBundleResourcesPath("");
}

TEST(PictureResources, EveryNamedPictureShipsInTheBundle) {
  // TOVALITH_RESOURCES must name the real resources folder. Otherwise every picture reads as null
  // and the test fails.
  platform::SetBundleResourcesPath(std::getenv("TOVALITH_RESOURCES"));
  for (const auto& picture :
       {Pictures::Toolbar1(), Pictures::trafficlightsminimize1x(), Pictures::trafficlightsminimizehover1x(),
        Pictures::trafficlightsCloseHover(), Pictures::trafficlightsCloseClicked(), Pictures::NSInfo_1x(),
        Pictures::WindowBoxes(), Pictures::WindowBoxesRed(), Pictures::enter(), Pictures::ClearX(),
        Pictures::BackSpace(), Pictures::Icon300()}) {
    EXPECT_TRUE(picture);
  }
  platform::SetBundleResourcesPath("");
}

struct ItemCase {
  std::string menu;
  std::string name;
  std::string text;
  std::string shortcut;
  std::string kind;  // "plain", "application", "quit"
};

TEST(MenuBar, FileAndEditMenusHoldTheirItemsInOrder) {
  const auto bar = MainMenuBar::Instance();
  ASSERT_EQ(bar->Count(), 2);
  EXPECT_EQ(bar->Item(0)->Name, "FileMenu");
  EXPECT_EQ(bar->Item(0)->Text, "&File");
  EXPECT_EQ(bar->Item(1)->Name, "EditMenu");
  EXPECT_EQ(bar->Item(1)->Text, "&Edit");

  const std::vector<ItemCase> items = {
      {"FileMenu", "FileQuit", "&Quit", "Cmd+Q", "quit"},
      {"FileMenu", "FileLoadState", "Load font and table saved state", "", "plain"},
      {"FileMenu", "FileSaveState", "Save font and table state", "", "plain"},
      {"FileMenu", "FileAboutTovalith", "About Tovalith", "", "application"},
      {"FileMenu", "FilePreferences", "Preferences", "", "application"},
      {"EditMenu", "EditUndo", "&Undo", "Cmd+Z", "plain"},
      {"EditMenu", "EditSeparator1", "-", "", "plain"},
      {"EditMenu", "EditCut", "Cu&t", "Cmd+X", "plain"},
      {"EditMenu", "EditCopy", "&Copy", "Cmd+C", "plain"},
      {"EditMenu", "EditPaste", "&Paste", "Cmd+V", "plain"},
      {"EditMenu", "EditClear", "&Delete", "", "plain"},
      {"EditMenu", "EditSeparator2", "-", "", "plain"},
      {"EditMenu", "EditSelectAll", "Select &All", "Cmd+A", "plain"},
  };
  // Each menu keeps its own running index, 0 for File and 1 for Edit. Because the list is in menu
  // order, each item is checked at its expected position.
  std::vector<int> next(2, 0);
  for (const ItemCase& c : items) {
    const auto menu = bar->Child(c.menu);
    const int index = next[c.menu == "FileMenu" ? 0 : 1]++;
    const auto item = menu->Item(index);
    ASSERT_TRUE(item) << c.name;
    EXPECT_EQ(item->Name, c.name);
    EXPECT_EQ(item->Text, c.text) << c.name;
    EXPECT_EQ(item->KeyboardShortcut, c.shortcut) << c.name;
    EXPECT_TRUE(item->AutoEnable) << c.name;
    EXPECT_TRUE(item->Visible) << c.name;
    // The item's kind is told by its runtime type: a QuitMenuItem, an ApplicationMenuItem, or
    // neither for "plain".
    const bool quit = dynamic_cast<platform::QuitMenuItem*>(item.Get()) != nullptr;
    const bool application = dynamic_cast<platform::ApplicationMenuItem*>(item.Get()) != nullptr;
    EXPECT_EQ(quit, c.kind == "quit") << c.name;
    EXPECT_EQ(application, c.kind == "application") << c.name;
    // FindItem by name must return the same object as the positional lookup.
    EXPECT_EQ(bar->FindItem(c.name), item);
  }
  EXPECT_EQ(bar->Child("FileMenu")->Count(), 5);
  EXPECT_EQ(bar->Child("EditMenu")->Count(), 8);
  EXPECT_TRUE(bar->FindItem("EditSeparator1")->IsSeparator());
  // EditUndo has no Action bound, unlike the File items.
  EXPECT_FALSE(bar->FindItem("EditUndo")->Action) << "undo runs no code of ours";
}

// Instance always returns the same bar, and a second call does not add more File items.
TEST(MenuBar, IsOneObjectBuiltOnce) {
  const auto first = MainMenuBar::Instance();
  EXPECT_EQ(MainMenuBar::Instance(), first);
  EXPECT_EQ(first->Child("FileMenu")->Count(), 5);
}

}  // namespace
