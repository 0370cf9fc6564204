/*
 * Tests saving and loading the palette's font, pointer and page to a file the user picks, plus the
 * about box. Each test opens a palette through the StateTest fixture and sets chosenPath as the
 * answer to the next file request. It then either chooses a menu item by its name or calls the
 * app's load or save method directly. The fixture records each file request, dialog, log line and
 * opened URL for the checks. Failures to read or write are logged with the path and a reason, and
 * nothing is applied.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/menu.h"
#include "platform/framework/text.h"
#include "tests/state/state_fixture.h"
#include "tests/support/specialfiles.h"

namespace {

using SavedState = StateTest;

// "text/tab-separated-values" with soft hyphens.
const std::string kFilter = "text/tab\xC2\xADseparated\xC2\xADvalues";

TEST_F(SavedState, SavingWritesFontPointerAndPageUnderTheProposedName) {
  const auto palette = OpenPalette();
  palette->Currentpointer = 8192;
  palette->ButtonUnicodePage11->SetCaption("General Punctuation");
  // chosenPath answers the save request the menu item raises, so the file lands here rather than
  // under the proposed default name.
  chosenPath = data.path() + "/mine.tsv";
  // Set to true beforehand so the check after the choice shows that the menu handler clears it.
  Module1::AppMenuClicked = true;
  app.MenuBar()->FindItem("FileSaveState")->Choose();
  EXPECT_FALSE(Module1::AppMenuClicked);
  ASSERT_EQ(fileRequests.size(), 1u);
  EXPECT_TRUE(fileRequests[0].save);
  EXPECT_EQ(fileRequests[0].filter, kFilter);
  // The plain name is 25 bytes; each of the two soft hyphens is two bytes in UTF-8 where a hyphen
  // is one, which gives 27.
  EXPECT_EQ(fileRequests[0].filter.size(), 27u);
  EXPECT_EQ(fileRequests[0].defaultName, "TovalithState.tsv");
  EXPECT_EQ(ReadFile(chosenPath), "CurrentFont\tSystem\nCurrentPointer\t8192\nCurrentPage\tGeneral Punctuation\n")
      << "the drawing font, not the list's font property";
}

TEST_F(SavedState, CancellingEitherDialogChangesNothing) {
  const auto palette = OpenPalette();
  // No chosenPath is set here, so both requests go unanswered. The defaults 'System' and 33 must
  // survive each command.
  for (const char* item : {"FileSaveState", "FileLoadState"}) {
    SCOPED_TRACE(item);
    Module1::AppMenuClicked = true;
    app.MenuBar()->FindItem(item)->Choose();
    EXPECT_FALSE(Module1::AppMenuClicked);
    EXPECT_EQ(palette->CurrentFont, "System");
    EXPECT_EQ(palette->Currentpointer, 33);
  }
  ASSERT_EQ(fileRequests.size(), 2u);
  EXPECT_FALSE(fileRequests[1].save);
  EXPECT_EQ(fileRequests[1].filter, kFilter);
  // An empty data folder shows the cancelled save created no file at all.
  EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST_F(SavedState, LoadingASessionFileAppliesItsFirstThreeLinesOnly) {
  const auto palette = OpenPalette();
  chosenPath = data.path() + "/session.tsv";
  // The file also carries list index, corner and start-at-login lines. A load from the user's
  // choice ignores them, so those settings keep their defaults.
  WriteFile(chosenPath,
            "CurrentFont\tCourier\nCurrentPointer\t1024\nCurrentPage\tCyrillic\nLbxCharts.ListIndex\t42\n"
            "TriggerCorner\tRight\nStartOnLogin\tTrue\n");
  // Called directly rather than through the menu, with chosenPath answering its file request.
  app.FileLoadStateMethod();
  EXPECT_EQ(palette->CurrentFont, "Courier");
  EXPECT_EQ(palette->BtnFont->Caption(), "Courier");
  EXPECT_EQ(palette->BtnFont->HelpTag(), "Courier");
  EXPECT_EQ(palette->Currentpointer, 1024);
  // The grid's first cell is the character at the loaded pointer, which shows the grid was
  // refilled from 1024.
  EXPECT_EQ(palette->Listbox1->Cell(0, 0), platform::Chr(1024));
  EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), "Cyrillic") << "as written, though 1024 lies in Cyrillic too";
  EXPECT_EQ(palette->LbxCharts->ListIndex(), 0);
  EXPECT_EQ(Module1::Corner(), "");
  EXPECT_FALSE(Module1::WillStartOnLOgin);
}

TEST_F(SavedState, APageThatIsNotThePointersIsShownAsWritten) {
  const auto palette = OpenPalette();
  chosenPath = data.path() + "/odd.tsv";
  WriteFile(chosenPath, "CurrentFont\tMono\nCurrentPointer\t65\nCurrentPage\tArabic\n");
  app.FileLoadStateMethod();
  // Pointer 65 puts 'A' in the first cell while the page caption reads 'Arabic' as written: the
  // page is not derived from the pointer.
  EXPECT_EQ(palette->Listbox1->Cell(0, 0), "A");
  EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), "Arabic");
}

TEST_F(SavedState, AOneLineFileChangesTheFontAndStillRefillsTheGrid) {
  const auto palette = OpenPalette();
  palette->Currentpointer = 200;
  chosenPath = data.path() + "/one.tsv";
  // With only a font line and no line break, the pointer keeps 200 and the page its default
  // caption, yet the grid is still refilled from 200.
  WriteFile(chosenPath, "CurrentFont\tMono");
  app.FileLoadStateMethod();
  EXPECT_EQ(palette->CurrentFont, "Mono");
  EXPECT_EQ(palette->Currentpointer, 200);
  EXPECT_EQ(palette->Listbox1->Cell(0, 0), platform::Chr(200));
  EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), "Latin (ASCII)");
}

TEST_F(SavedState, AMissingOrUnreadableChoiceLoadsNothing) {
  const auto palette = OpenPalette();
  chosenPath = data.path() + "/absent.tsv";
  // A path with nothing at it logs no error. A folder at the path logs one error naming the path
  // and the reason. Neither changes the font.
  app.FileLoadStateMethod();
  EXPECT_EQ(Count("Error accessing sessionstate file."), 0);
  chosenPath = data.path() + "/folder.tsv";
  std::filesystem::create_directories(chosenPath);
  app.FileLoadStateMethod();
  EXPECT_EQ(Count("Error accessing sessionstate file. " + chosenPath + ": a folder, not a file"), 1);
  EXPECT_EQ(palette->CurrentFont, "System");
}

// Whatever the user picks to load, the load neither waits nor fills the
// memory: what is no small file of short lines is logged with its path and
// the reason, and nothing is applied.
TEST_F(SavedState, AChoiceThatIsNoStateFileIsLoggedAndLoadsNothing) {
  const auto palette = OpenPalette();
  for (const testing_support::SpecialFile& s : testing_support::UnreadableFiles()) {
    SCOPED_TRACE(s.what);
    chosenPath = data.path() + "/chosen.tsv";
    // Removed first so that each special file is made in an empty place.
    std::filesystem::remove(chosenPath);
    s.make(chosenPath);
    log.clear();
    app.FileLoadStateMethod();
    // Exactly one line per choice, with the path and the reason the special file gives.
    EXPECT_EQ(log, std::vector<std::string>{"Error accessing sessionstate file. " + chosenPath + ": " + s.reason});
    EXPECT_EQ(palette->CurrentFont, "System");
  }
}

// A place where the state cannot be saved: the user is told, with the
// file and the reason, and the log names the file.
TEST_F(SavedState, ASaveThatFailsSaysSoAndNamesTheFile) {
  namespace fs = std::filesystem;
  const std::string readOnly = data.path() + "/read-only";
  fs::create_directories(readOnly);
  fs::permissions(readOnly, fs::perms(0555));
  // The superuser writes to any folder that is not on a read-only file system.
  const bool readOnlyHolds =
      geteuid() != 0 || mount("tovalith-test", readOnly.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
  struct Case {
    const char* what;
    std::string path;
    std::string reason;
  };
  // Each reason is the text after the path. A missing parent is reported as a failure to create a
  // file in that parent; a folder at the path is reported as 'Is a directory'.
  std::vector<Case> cases{
      {"a file under /proc", "/proc/Tovalith-state.tsv", "cannot create a file in /proc: No such file or directory"},
      {"a folder of that name", data.path() + "/folder.tsv", "Is a directory"},
      {"a folder that is missing", data.path() + "/missing/state.tsv",
       "cannot create a file in " + data.path() + "/missing: No such file or directory"},
  };
  // The read-only case is added only when it can fail as expected. For an ordinary user the 0555
  // mode is enough; for the superuser only a successful read-only mount is. The expected reason
  // follows from which of the two applies.
  if (readOnlyHolds) {
    cases.push_back({"a read-only folder", readOnly + "/state.tsv",
                     "cannot create a file in " + readOnly + ": " +
                         (geteuid() == 0 ? "Read-only file system" : "Permission denied")});
  }
  // Made before the save runs so that case's path really is a folder.
  fs::create_directories(data.path() + "/folder.tsv");
  const auto palette = OpenPalette();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chosenPath = c.path;
    dialogs.clear();
    log.clear();
    // The dialog and the log line both carry the same path and reason, which are checked below.
    app.MenuBar()->FindItem("FileSaveState")->Choose();
    ASSERT_EQ(dialogs.size(), 1u) << "the user is told";
    EXPECT_EQ(dialogs[0].Icon, 2);
    EXPECT_EQ(dialogs[0].Message, "The font and table state could not be saved.");
    EXPECT_EQ(dialogs[0].Explanation, c.path + ": " + c.reason);
    EXPECT_EQ(log, std::vector<std::string>{"The state could not be saved: " + c.path + ": " + c.reason});
  }
  // Unmounts only what this test mounted, so the folder can be removed afterwards.
  if (geteuid() == 0 && readOnlyHolds) umount(readOnly.c_str());
}

// A save over what is no state file keeps it beside the new file.
TEST_F(SavedState, ASaveOverAFIFOKeepsItAside) {
  namespace fs = std::filesystem;
  const auto palette = OpenPalette();
  chosenPath = data.path() + "/fifo.tsv";
  // A FIFO stands at the target. The save moves it to the '.unreadable' name and writes a regular
  // file in its place without showing a dialog.
  mkfifo(chosenPath.c_str(), 0600);
  app.FileSaveStateMethod();
  EXPECT_EQ(dialogs.size(), 0u);
  EXPECT_EQ(ReadFile(chosenPath), "CurrentFont\tSystem\nCurrentPointer\t33\nCurrentPage\tLatin (ASCII)\n");
  EXPECT_TRUE(fs::is_fifo(chosenPath + ".unreadable"));
  EXPECT_EQ(log.back(), chosenPath + ": not a regular file; kept as " + chosenPath + ".unreadable");
}

TEST_F(SavedState, WithoutAPaletteNothingIsWritten) {
  chosenPath = data.path() + "/mine.tsv";
  // With no palette open, the save still asks for a file but writes nothing to it.
  app.FileSaveStateMethod();
  EXPECT_EQ(fileRequests.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(chosenPath));
}

TEST_F(SavedState, TheAboutBoxNamesTheVersionAndItsAlternateButtonOpensTheSite) {
  // The fixture's default answer to this first showing opens no URL. A second showing answered
  // Alternate opens exactly one, and the button's caption names it.
  app.Version = "2.0.1";
  Module1::AppMenuClicked = true;
  app.MenuBar()->FindItem("FileAboutTovalith")->Choose();
  EXPECT_FALSE(Module1::AppMenuClicked);
  ASSERT_EQ(dialogs.size(), 1u);
  const platform::MessageDialog& about = dialogs[0];
  EXPECT_EQ(about.Icon, 0);
  EXPECT_EQ(about.Message, "Tovalith 2.0.1");
  EXPECT_FALSE(about.Explanation.empty());
  EXPECT_EQ(about.ActionButton.Caption, "OK");
  EXPECT_FALSE(about.CancelButton.Visible);
  ASSERT_TRUE(about.AlternateButton.Visible);
  EXPECT_EQ(urls.size(), 0u) << "OK does nothing more";

  answer = platform::MessageDialog::Answer::Alternate;
  app.FileAboutTovalithMethod();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(dialogs[1].AlternateButton.Caption, "Visit " + urls[0]);
  EXPECT_TRUE(platform::StartsWithIgnoreCase(urls[0], "https://"));
}

}  // namespace
