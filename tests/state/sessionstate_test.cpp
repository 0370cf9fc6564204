#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/text.h"
#include "tests/state/state_fixture.h"
#include "trigger/windowtrigger.h"

namespace {

using SessionState = StateTest;

TEST_F(SessionState, FirstStartLogsTheFolderReadsNothingAndAConfirmedQuitWritesSixLines) {
  const auto palette = OpenPalette();
  EXPECT_EQ(Count("--- Tovalith --- '" + Folder() + "'"), 1);
  EXPECT_FALSE(std::filesystem::exists(Folder()));
  EXPECT_EQ(palette->Left(), 0);
  EXPECT_EQ(palette->CurrentFont, "System");
  EXPECT_EQ(palette->BtnFont->Caption(), "Lucida Grande");

  palette->Currentpointer = 8192;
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
  EXPECT_EQ(ReadFile(SessionFile()), "CurrentFont\tCourier\n");

  // A second quit asks again.
  answer = platform::MessageDialog::Answer::Action;
  app.Quit();
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_FALSE(palette->IsOpen());
}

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
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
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
    EXPECT_EQ(palette->Left(), right ? 900 - 320 : 0);
    EXPECT_EQ(WindowTrigger::Instance()->Left(), right ? 900 - 11 : 0);
    palette->Close();
  }
}

TEST_F(SessionState, TheEmojiBlockNameComesBackUnchanged) {
  const std::string emoticons = "Emoticons \xF0\x9F\x99\x82";
  auto palette = OpenPalette();
  palette->ButtonUnicodePage11->SetCaption(emoticons);
  Module1::SetCorner("Right");
  Module1::WillStartOnLOgin = true;
  app.Quit();
  EXPECT_NE(ReadFile(SessionFile()).find("CurrentPage\t" + emoticons + "\n"), std::string::npos);

  Module1::SetCorner("");
  Module1::WillStartOnLOgin = false;
  palette = OpenPalette();
  EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), emoticons);
  EXPECT_EQ(Module1::Corner(), "Right");
  EXPECT_TRUE(Module1::WillStartOnLOgin);
  EXPECT_EQ(palette->Left(), 900 - 320);
}

TEST_F(SessionState, AFileThatCannotBeReadIsLoggedAndTheOpenGoesOn) {
  std::filesystem::create_directories(SessionFile());
  Module1::SetCorner("right");
  const auto palette = OpenPalette();
  EXPECT_EQ(Count("Error accessing sessionstate file."), 1);
  EXPECT_EQ(palette->Left(), 900 - 320) << "placed after the failed read";
  EXPECT_EQ(palette->Currentpointer, 33);
}

TEST_F(SessionState, AnUnwritableFileIsLoggedAndTheQuitGoesOn) {
  std::filesystem::create_directories(SessionFile());
  const auto palette = OpenPalette();
  log.clear();
  app.Quit();
  EXPECT_EQ(Count("Error accessing sessionstate file."), 1);
  EXPECT_FALSE(palette->IsOpen());
}

TEST_F(SessionState, ActivatingClearsTheKeysTypedBarAndEnteringTakesTheFrontHandle) {
  const auto palette = OpenPalette();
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
