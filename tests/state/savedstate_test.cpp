#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/framework/menu.h"
#include "platform/framework/text.h"
#include "tests/state/state_fixture.h"

namespace {

using SavedState = StateTest;

// "text/tab-separated-values" with soft hyphens.
const std::string kFilter = "text/tab\xC2\xADseparated\xC2\xADvalues";

TEST_F(SavedState, SavingWritesFontPointerAndPageUnderTheProposedName) {
  const auto palette = OpenPalette();
  palette->Currentpointer = 8192;
  palette->ButtonUnicodePage11->SetCaption("General Punctuation");
  chosenPath = data.path() + "/mine.tsv";
  Module1::AppMenuClicked = true;
  app.MenuBar()->FindItem("FileSaveState")->Choose();
  EXPECT_FALSE(Module1::AppMenuClicked);
  ASSERT_EQ(fileRequests.size(), 1u);
  EXPECT_TRUE(fileRequests[0].save);
  EXPECT_EQ(fileRequests[0].filter, kFilter);
  EXPECT_EQ(fileRequests[0].filter.size(), 27u);
  EXPECT_EQ(fileRequests[0].defaultName, "TovalithState.tsv");
  EXPECT_EQ(ReadFile(chosenPath), "CurrentFont\tSystem\nCurrentPointer\t8192\nCurrentPage\tGeneral Punctuation\n")
      << "the drawing font, not the list's font property";
}

TEST_F(SavedState, CancellingEitherDialogChangesNothing) {
  const auto palette = OpenPalette();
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
  EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST_F(SavedState, LoadingASessionFileAppliesItsFirstThreeLinesOnly) {
  const auto palette = OpenPalette();
  chosenPath = data.path() + "/session.tsv";
  WriteFile(chosenPath,
            "CurrentFont\tCourier\nCurrentPointer\t1024\nCurrentPage\tCyrillic\nLbxCharts.ListIndex\t42\n"
            "TriggerCorner\tRight\nStartOnLogin\tTrue\n");
  app.FileLoadStateMethod();
  EXPECT_EQ(palette->CurrentFont, "Courier");
  EXPECT_EQ(palette->BtnFont->Caption(), "Courier");
  EXPECT_EQ(palette->BtnFont->HelpTag(), "Courier");
  EXPECT_EQ(palette->Currentpointer, 1024);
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
  EXPECT_EQ(palette->Listbox1->Cell(0, 0), "A");
  EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), "Arabic");
}

TEST_F(SavedState, AOneLineFileChangesTheFontAndStillRefillsTheGrid) {
  const auto palette = OpenPalette();
  palette->Currentpointer = 200;
  chosenPath = data.path() + "/one.tsv";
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
  app.FileLoadStateMethod();
  EXPECT_EQ(Count("Error accessing sessionstate file."), 0);
  chosenPath = data.path() + "/folder.tsv";
  std::filesystem::create_directories(chosenPath);
  app.FileLoadStateMethod();
  EXPECT_EQ(Count("Error accessing sessionstate file. " + chosenPath + ": a folder, not a file"), 1);
  EXPECT_EQ(palette->CurrentFont, "System");
}

TEST_F(SavedState, WithoutAPaletteNothingIsWritten) {
  chosenPath = data.path() + "/mine.tsv";
  app.FileSaveStateMethod();
  EXPECT_EQ(fileRequests.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(chosenPath));
}

TEST_F(SavedState, TheAboutBoxNamesTheVersionAndItsAlternateButtonOpensTheSite) {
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
