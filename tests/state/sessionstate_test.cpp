/*
 * Tests the session state file kept between runs: the palette reads it as it opens, and a
 * confirmed quit writes it as the palette closes. Each line is a label, a tab and a value, and is
 * applied by its position rather than its label. The six positions are font, pointer, page, block
 * list row, trigger corner and start-at-login. The StateTest fixture supplies the folder, the file
 * path, the recorded dialogs and log lines, and the answer to the quit question; OpenPalette reads
 * the file anew each time. Other tests cover unreadable or special files, failed writes, a full
 * disk, escaping of tabs and line breaks in values, and keeping aside what could not be read.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "palette/statefile.h"
#include "platform/framework/text.h"
#include "tests/state/state_fixture.h"
#include "tests/support/modeoverride.h"
#include "tests/support/specialfiles.h"
#include "trigger/windowtrigger.h"

namespace {

using SessionState = StateTest;

TEST_F(SessionState, FirstStartLogsTheFolderReadsNothingAndAConfirmedQuitWritesSixLines) {
  const auto palette = OpenPalette();
  // On first start the folder is only logged, not created. It appears once the quit writes the
  // file.
  EXPECT_EQ(Count("--- Tovalith --- '" + Folder() + "'"), 1);
  EXPECT_FALSE(std::filesystem::exists(Folder()));
  EXPECT_EQ(palette->Left(), 0);
  EXPECT_EQ(palette->CurrentFont, "System");
  // CurrentFont stays 'System' while the button shows 'Lucida Grande'. The quit writes the
  // button's font, so the next open reads back 'Lucida Grande'.
  EXPECT_EQ(palette->BtnFont->Caption(), "Lucida Grande");

  palette->Currentpointer = 8192;
  // The fixture's default answer confirms the quit question. The palette closes and all six lines
  // are written, with an empty corner and start-at-login False.
  app.Quit();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(palette->IsOpen());
  EXPECT_EQ(ReadFile(SessionFile()),
            "CurrentFont\tLucida Grande\nCurrentPointer\t8192\nCurrentPage\tLatin (ASCII)\n"
            "LbxCharts.ListIndex\t0\nTriggerCorner\t\nStartOnLogin\tFalse\n");

  const auto next = OpenPalette();
  EXPECT_EQ(next->CurrentFont, "Lucida Grande");
  EXPECT_EQ(next->Currentpointer, 8192);
}

TEST_F(SessionState, TheQuitConfirmationAsksWithACautionAndCancelKeepsEverything) {
  WriteSession("CurrentFont\tCourier\n");
  const auto palette = OpenPalette();
  answer = platform::MessageDialog::Answer::Cancel;
  app.Quit();
  ASSERT_EQ(dialogs.size(), 1u);
  const platform::MessageDialog& asked = dialogs[0];
  EXPECT_EQ(asked.Icon, 1);
  EXPECT_EQ(asked.ActionButton.Caption, "OK");
  EXPECT_TRUE(asked.CancelButton.Visible);
  EXPECT_FALSE(asked.AlternateButton.Visible);
  EXPECT_EQ(asked.Message, "Do you really want to quit ?");
  EXPECT_EQ(asked.Explanation, "Simply hide the window : click the orange button");
  EXPECT_TRUE(palette->IsOpen());
  // The file is unchanged after the cancelled quit: nothing is written until the question is
  // confirmed.
  EXPECT_EQ(ReadFile(SessionFile()), "CurrentFont\tCourier\n");

  // A second quit asks again.
  answer = platform::MessageDialog::Answer::Action;
  // The question is asked again, and a confirmed answer closes the palette.
  app.Quit();
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_FALSE(palette->IsOpen());
}

// One expected outcome for each file content. The pointer is a double because it is compared with
// Currentpointer directly and converted to a code point for the grid check.
struct FileCase {
  std::string name;
  std::string bytes;
  std::string font;
  double pointer;
  std::string page;
  int listIndex;
  std::string corner;
  bool startOnLogin;
};

TEST_F(SessionState, EachLineSetsItsSettingByPosition) {
  // Before each open: corner "Right", start at login on; the block list
  // opens on its first row.
  const std::vector<FileCase> cases = {
      {"six lines", "CurrentFont\tCourier\nCurrentPointer\t8192\nCurrentPage\tGeneral Punctuation\n"
                    "LbxCharts.ListIndex\t42\nTriggerCorner\tLeft\nStartOnLogin\tFalse\n",
       "Courier", 8192, "General Punctuation", 42, "Left", false},
      {"three lines, CRLF", "CurrentFont\tCourier\r\nCurrentPointer\t256\r\nCurrentPage\tArabic\r\n", "Courier", 256,
       "Arabic", 0, "Right", true},
      {"labels ignored, CR", "Font\tMono\rStartOnLogin\t300\rX\tGreek\rY\t3\rZ\tRight\rW\ttrue\r", "Mono", 300, "Greek",
       3, "Right", true},
      {"extra tabs", "a\tMono\tb\tc\nb\t64\t\nCurrentPage\tArabic\tmore text\n", "Mono", 64, "Arabic", 0, "Right",
       true},
      {"empty corner", "\n\n\n\nTriggerCorner\t\n", "Lucida Grande", 33, "Latin (ASCII)", 0, "", true},
      {"start at login any case", "\n\n\n\n\nStartOnLogin\tTRUE", "Lucida Grande", 33, "Latin (ASCII)", 0, "Right",
       true},
      {"start at login other value", "\n\n\n\n\nStartOnLogin\tyes\n", "Lucida Grande", 33, "Latin (ASCII)", 0,
       "Right", false},
      {"start at login empty", "\n\n\n\n\nStartOnLogin\t\n", "Lucida Grande", 33, "Latin (ASCII)", 0, "Right", false},
      {"lines without a tab", "Courier\n8192\nArabic\n5\nLeft\nFalse\n", "Lucida Grande", 33, "Latin (ASCII)", 0,
       "Right", true},
  };
  // Labels are ignored: in the CR case the second line's label is StartOnLogin, yet its 300 sets
  // the pointer. A bare CR ends a line as LF and CRLF do. The value is the text between the first
  // and the second tab, so 'b\t64\t' gives 64. start-at-login is true only for 'true' in any case;
  // 'yes' and empty give false. A line with no tab sets nothing.
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset before each case, so a line that sets nothing leaves 'Right' and true to be checked.
    Module1::SetCorner("Right");
    Module1::WillStartOnLOgin = true;
    WriteSession(c.bytes);
    const auto palette = OpenPalette();
    EXPECT_EQ(palette->Listbox1->TextFont(), c.font);
    EXPECT_EQ(palette->BtnFont->Caption(), c.font);
    // The layout gives the font button no help tag; only a restored font does.
    EXPECT_EQ(palette->BtnFont->HelpTag(), c.font == "Lucida Grande" ? "" : c.font);
    EXPECT_EQ(palette->Currentpointer, c.pointer);
    EXPECT_EQ(palette->Listbox1->Cell(0, 0), platform::Chr(static_cast<long long>(c.pointer)))
        << "the grid shows the restored pointer";
    EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), c.page);
    EXPECT_EQ(palette->ButtonUnicodePage11->HelpTag(), c.page);
    EXPECT_EQ(palette->LbxCharts->ListIndex(), c.listIndex);
    EXPECT_EQ(Module1::Corner(), c.corner);
    EXPECT_EQ(Module1::WillStartOnLOgin, c.startOnLogin);
    const bool right = c.corner == "Right";
    // With the corner Right the palette sits at 900 − 320 = 580 and the trigger at 900 − 11 = 889.
    // Every other corner puts both at 0.
    EXPECT_EQ(palette->Left(), right ? 900 - 320 : 0);
    EXPECT_EQ(WindowTrigger::Instance()->Left(), right ? 900 - 11 : 0);
    palette->Close();
  }
}

TEST_F(SessionState, TheEmojiBlockNameComesBackUnchanged) {
  // The page caption travels byte for byte through the write and the read.
  const std::string emoticons = "Emoticons \xF0\x9F\x99\x82";
  auto palette = OpenPalette();
  palette->ButtonUnicodePage11->SetCaption(emoticons);
  Module1::SetCorner("Right");
  Module1::WillStartOnLOgin = true;
  app.Quit();
  EXPECT_NE(ReadFile(SessionFile()).find("CurrentPage\t" + emoticons + "\n"), std::string::npos);

  // The corner and start-at-login are cleared before reopening, so only the written file can bring
  // back 'Right' and true.
  Module1::SetCorner("");
  Module1::WillStartOnLOgin = false;
  palette = OpenPalette();
  EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), emoticons);
  EXPECT_EQ(Module1::Corner(), "Right");
  EXPECT_TRUE(Module1::WillStartOnLOgin);
  EXPECT_EQ(palette->Left(), 900 - 320);
}

// Whatever stands at the file's place, the open neither waits nor fills
// the memory: anything but a small regular file of short lines is logged
// with its path and the reason, and the lines read before stay applied.
TEST_F(SessionState, AFileThatCannotBeReadIsLoggedAndTheOpenGoesOn) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;
    // The font the list shows after the read fails: lines applied before the failure stay.
    std::string font;
  };
  const std::vector<Case> cases{
      {"a folder", [](const std::string& path) { std::filesystem::create_directories(path); },
       "a folder, not a file", "Lucida Grande"},
      {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "not a regular file", "Lucida Grande"},
      {"a link to /dev/zero", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
       "not a regular file", "Lucida Grande"},
      {"an oversized file",
       [](const std::string& path) {
         // 20 bytes of first line plus 300000 line breaks make 300020 bytes, over the 262144
         // limit. Nothing is read, so the font stays 'Lucida Grande'.
         WriteFile(path, "CurrentFont\tCourier\n" + std::string(300000, '\n'));
       },
       "300020 bytes, more than the 262144 bytes such a file can hold", "Lucida Grande"},
      {"a line too long",
       [](const std::string& path) {
         // The first line is applied before the 5000-digit line fails, so Courier stays while the
         // pointer keeps 33.
         WriteFile(path, "CurrentFont\tCourier\nCurrentPointer\t" + std::string(5000, '1') + "\n");
       },
       "a line longer than 4096 bytes", "Courier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    c.make(SessionFile());
    // Lowercase 'right' set here still places the palette at 580, after the failed read.
    Module1::SetCorner("right");
    log.clear();
    const auto palette = OpenPalette();
    // On a mismatch, the last log line shows what was logged instead.
    EXPECT_EQ(Count("Error accessing sessionstate file. " + SessionFile() + ": " + c.reason), 1) << log.back();
    EXPECT_EQ(palette->Left(), 900 - 320) << "placed after the failed read";
    EXPECT_EQ(palette->Currentpointer, 33);
    EXPECT_EQ(palette->Listbox1->TextFont(), c.font);
    palette->Close();
  }
}

// A write that fails loses the session's settings: the user who confirmed
// the quit is told in a message that names the file and the reason, the
// warning goes to standard error and the system log, and the quit goes on.
TEST_F(SessionState, AFailedWriteIsToldAndTheQuitGoesOn) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string reason;
  };
  const std::string parent = data.path();
  const std::vector<Case> cases{
      {"a folder in the file's place", [&] { fs::create_directories(SessionFile()); }, "Is a directory"},
      {"a read-only folder",
       [&] {
         fs::create_directories(Folder());
         // With 0500 the folder exists, but no file can be created in it.
         fs::permissions(Folder(), fs::perms(0500));
       },
       "cannot create a file in " + Folder() + ": Permission denied"},
      {"no folder, in a read-only one", [&] { fs::permissions(parent, fs::perms(0500)); },
       "cannot create a file in " + Folder() + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    c.arrange();
    const auto palette = OpenPalette();
    log.clear();
    dialogs.clear();
    {
      // The scope covers only the quit and ends before the permissions are restored below.
      const testing_support::WithoutModeOverride asAUser;
      EXPECT_FALSE(palette->Event_CancelClose(true)) << "the quit goes on";
    }
    // Write permission is restored before any ASSERT so a failing case still leaves the folders
    // removable for the next case.
    fs::permissions(parent, fs::perms(0700));
    if (fs::exists(Folder())) fs::permissions(Folder(), fs::perms(0700));
    const std::string failure = SessionFile() + ": " + c.reason;
    EXPECT_EQ(log, std::vector<std::string>{"The session state could not be saved: " + failure});
    ASSERT_EQ(dialogs.size(), 2u) << "the quit question, then the message";
    EXPECT_EQ(dialogs[1].Message, "The settings of this session could not be saved.");
    EXPECT_EQ(dialogs[1].Explanation, failure);
    // Only OK is offered: the message reports the failure and the quit still proceeds.
    EXPECT_FALSE(dialogs[1].CancelButton.Visible) << "the user can always quit";
    // The failed write leaves no regular file at the path.
    EXPECT_FALSE(fs::is_regular_file(SessionFile()));
    palette->Close();
  }
}

// A font family's name may hold tabs and line breaks; written as they are
// they would end the value early and start lines of their own.
TEST_F(SessionState, ValuesWithTabsAndLineBreaksComeBackAsTheyWere) {
  // The first name holds text that, written raw, would add lines setting the pointer, page, row
  // and corner. Escaping keeps it inside the font value.
  const std::vector<std::string> names{
      "Evil\nCurrentPointer\t99999\nCurrentPage\tArabic\nLbxCharts.ListIndex\t200\nTriggerCorner\tRight",
      "Tab\there", "CR\r\nLF", "Back\\slash\\t", "\\", "ends with \\"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    auto palette = OpenPalette();
    palette->Listbox1->SetTextFont(name);
    palette->Currentpointer = 8192;
    const std::string page = palette->ButtonUnicodePage11->Caption();
    // The quit's own question, confirmed.
    EXPECT_FALSE(palette->Event_CancelClose(true));
    palette->Close();
    std::string text = ReadFile(SessionFile());
    // Exactly six line breaks and six tabs show that every value stayed on its own line whatever
    // the name held.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 6) << text;
    palette = OpenPalette();
    EXPECT_EQ(palette->Listbox1->TextFont(), name);
    EXPECT_EQ(palette->Currentpointer, 8192);
    EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), page);
    // An empty corner shows the corner text inside the first name never took effect.
    EXPECT_EQ(Module1::Corner(), "");
    palette->Close();
  }
}

// Tab, LF and CR are written as backslash-t, -n and -r. A backslash is doubled only before t, n, r
// or another backslash, so 'a\\b' becomes 'a\\\b' while a trailing or lone backslash stays.
// UnescapeValue turns every written form back into its value.
TEST(StateFileValue, OrdinaryValuesAreWrittenAsTheyAreAndEveryValueReadsBack) {
  struct Case {
    std::string value;
    std::string written;
  };
  for (const Case& c : std::vector<Case>{
           {"Lucida Grande", "Lucida Grande"},
           {"Emoticons \xF0\x9F\x99\x82", "Emoticons \xF0\x9F\x99\x82"},
           {"", ""},
           {"C:\\fonts\\x", "C:\\fonts\\x"},
           {"ends \\", "ends \\"},
           {"a\tb", "a\\tb"},
           {"a\nb\r", "a\\nb\\r"},
           {"a\\tb", "a\\\\tb"},
           {"a\\\\b", "a\\\\\\b"},
       }) {
    EXPECT_EQ(StateFile::EscapeValue(c.value), c.written) << c.value;
    EXPECT_EQ(StateFile::UnescapeValue(c.written), c.value) << c.written;
  }
}

// A number far outside an int's range reaches no conversion to int.
TEST_F(SessionState, ARowNumberOutOfRangeSelectsNoRow) {
  // '1e10' and '-1e10' lie far beyond an int, while '311' and '-2' fit one. None of them selects a
  // row, so the index is -1.
  for (const char* row : {"1e10", "-1e10", "&hFFFFFFFFFFFFFFFF", "311", "-2"}) {
    SCOPED_TRACE(row);
    WriteSession(std::string("\n\n\nLbxCharts.ListIndex\t") + row + "\n");
    const auto palette = OpenPalette();
    EXPECT_EQ(palette->LbxCharts->ListIndex(), -1);
    palette->Close();
  }
}

// The file a link points to is replaced and the link kept, with the
// file's permissions. Whatever stood in the file's place that the reader
// could not read (logged at the start) is kept beside the new file, under
// a name of its own beside an older one kept before, and the log names
// both. No temporary file stays behind.
TEST_F(SessionState, TheWriteReplacesTheFileAndKeepsWhatCouldNotBeRead) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool linkKept;
    std::optional<unsigned> mode;  // the mode the file keeps
    // Whether what stood there is what is kept aside; null when nothing is.
    std::function<bool(const std::string&)> kept;
    std::string reason;
    // The name it is kept under, and the older copy's content, if one was
    // kept before.
    std::string keptAs;
    std::optional<std::string> older;
  };
  // The target a link points to; when the link is kept, the new content is written here.
  const std::string kept = data.path() + "/dotfiles/sessionstate.tsv";
  // Where content that could not be read is moved; when an older copy already holds this name, the
  // '.1' name is used.
  const std::string aside = SessionFile() + ".unreadable";
  std::vector<Case> cases{
      {"a file of mode 0600",
       [&] {
         WriteSession("old\n");
         fs::permissions(SessionFile(), fs::perms(0600));
       },
       false, 0600, nullptr, "", "", std::nullopt},
      {"a link to a file",
       [&] {
         fs::create_directories(data.path() + "/dotfiles");
         WriteFile(kept, "old\n");
         fs::permissions(kept, fs::perms(0600));
         fs::create_symlink(kept, SessionFile());
       },
       true, 0600, nullptr, "", "", std::nullopt},
      {"a link to /dev/null", [&] { fs::create_symlink("/dev/null", SessionFile()); }, false, std::nullopt,
       [](const std::string& path) {
         return fs::is_symlink(fs::symlink_status(path)) && fs::read_symlink(path) == "/dev/null";
       },
       "not a regular file", aside, std::nullopt},
  };
  // Each beside an older one kept before.
  for (const testing_support::SpecialFile& s : testing_support::UnreadableFiles()) {
    // Each special file first puts an older copy at the '.unreadable' name. The newly kept one
    // must then take '.unreadable.1' while the older copy stays as it was.
    cases.push_back({s.what,
                     [&, make = s.make] {
                       WriteFile(aside, "older\n");
                       make(SessionFile());
                     },
                     false, std::nullopt, s.is, s.reason, aside + ".1", "older\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Folder());
    fs::remove_all(data.path() + "/dotfiles");
    fs::create_directories(Folder());
    c.arrange();
    const auto palette = OpenPalette();
    log.clear();
    // A confirmed quit returns false and writes the file.
    EXPECT_FALSE(palette->Event_CancelClose(true));
    palette->Close();
    EXPECT_EQ(fs::is_symlink(SessionFile()), c.linkKept);
    // When the link is kept the content goes to its target, so that is where the new file is read.
    const std::string written = c.linkKept ? kept : SessionFile();
    EXPECT_TRUE(fs::is_regular_file(written));
    EXPECT_EQ(ReadFile(written).rfind("CurrentFont\tLucida Grande\n", 0), 0u);
    if (c.mode) {
      EXPECT_EQ(fs::status(written).permissions(), fs::perms(*c.mode));
    }
    std::vector<std::string> entries;
    // The sorted listing shows whether a temporary file from the replacing write stayed behind.
    for (const auto& entry : fs::directory_iterator(Folder())) entries.push_back(entry.path().filename());
    std::sort(entries.begin(), entries.end());
    // With nothing kept aside there is no log line, and the folder holds only the session file.
    if (!c.kept) {
      EXPECT_EQ(log, std::vector<std::string>{});
      EXPECT_EQ(entries, std::vector<std::string>{"sessionstate.tsv"}) << "no temporary file is left";
      continue;
    }
    EXPECT_EQ(log, std::vector<std::string>{SessionFile() + ": " + c.reason + "; kept as " + c.keptAs});
    EXPECT_TRUE(c.kept(c.keptAs));
    std::vector<std::string> expected{"sessionstate.tsv", "sessionstate.tsv.unreadable"};
    if (c.older) {
      EXPECT_EQ(ReadFile(aside), *c.older) << "the older copy stays";
      expected.push_back("sessionstate.tsv.unreadable.1");
    }
    EXPECT_EQ(entries, expected) << "no temporary file is left";
  }
}

// On a full disk the quit's write fails as a whole: the old file stays as
// it was, and the user is told why.
TEST_F(SessionState, AFullDiskLeavesTheOldFileWhole) {
  std::filesystem::create_directories(Folder());
  // Mounting needs root, so the test is skipped without it.
  if (mount("tovalith-test", Folder().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "); runs as root";
  }
  const std::string old = "CurrentFont\tCourier\nCurrentPointer\t256\n";
  WriteFile(SessionFile(), old);
  {
    // Writes 4096-byte blocks until a write fails, which fills the 64k tmpfs around the 39-byte
    // old file.
    std::ofstream filler(Folder() + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  auto palette = OpenPalette();
  // Two long names: the new file is larger than the old one's page.
  palette->Listbox1->SetTextFont(std::string(3000, 'f'));
  palette->ButtonUnicodePage11->SetCaption(std::string(3000, 'p'));
  log.clear();
  app.Quit();
  // Read before unmounting, because unmounting uncovers the folder beneath the tmpfs and hides the
  // file written on it.
  const std::string after = ReadFile(SessionFile());
  umount(Folder().c_str());
  EXPECT_EQ(after, old);
  const std::string failure = SessionFile() + ": No space left on device";
  EXPECT_EQ(log, std::vector<std::string>{"The session state could not be saved: " + failure});
  ASSERT_EQ(dialogs.size(), 2u) << "the quit question, then the message";
  EXPECT_EQ(dialogs[1].Explanation, failure);
}

TEST_F(SessionState, ActivatingClearsTheKeysTypedBarAndEnteringTakesTheFrontHandle) {
  const auto palette = OpenPalette();
  // Activation clears both key displays. Entering with the mouse resets FrontHandle from 7 to 0.
  palette->LabelKeysTyped->SetText("abc");
  palette->TextArea2->SetText("abc");
  palette->Event_Activate();
  EXPECT_EQ(palette->LabelKeysTyped->Text(), "");
  EXPECT_EQ(palette->TextArea2->Text(), "");
  Module1::FrontHandle = 7;
  palette->Event_MouseEnter();
  EXPECT_EQ(Module1::FrontHandle, 0);
}

}  // namespace
