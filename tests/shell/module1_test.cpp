/*
 * Tests the Module1 shell globals, how SetCorner places the palette, its information window and
 * the trigger box, and Module1's localised texts. The corner tests use the 900-pixel screen set up
 * by ShellTest and read the window positions that SetCorner leaves behind. The text tests first
 * check each constant's English default with no translations loaded. They then load a French
 * sample bundle and check that translated keys replace the default, both in the constants and in a
 * newly built menu bar.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "palette/window1.h"
#include "platform/framework/bundle.h"
#include "platform/framework/localized.h"
#include "shell/info.h"
#include "tests/shell/shell_fixture.h"
#include "trigger/windowtrigger.h"

namespace {

using platform::New;

// These defaults hold only if no earlier test in the same process has changed the globals, so the
// test reads them before any fixture sets anything.
TEST(Module1Globals, StartWithTheirInitialValues) {
  EXPECT_EQ(Module1::Click, "");
  EXPECT_FALSE(Module1::AppMenuClicked);
  EXPECT_EQ(Module1::FrontHandle, 0);
  EXPECT_FALSE(Module1::InvertListBox1);
  EXPECT_EQ(Module1::laRow, -1);
  EXPECT_EQ(Module1::laColumn, -1);
  EXPECT_EQ(Module1::ListBoxUp, 0);
  EXPECT_FALSE(Module1::WillStartOnLOgin);
  EXPECT_EQ(Module1::Tab(), "\t");
}

struct CornerCase {
  std::string value;
  bool right;
};

class CornerRule : public ShellTest, public ::testing::WithParamInterface<CornerCase> {
 protected:
  // A 900-pixel available area starting at 0, a 320-pixel palette and a
  // 530-pixel information window.
  CornerRule() {
    platform::OverrideScreen(platform::ScreenInfo{0, 0, 900, 700, 0, 25, 900, 675});
    // A new palette and information window are made for each parameter, so every position checked
    // comes from this one SetCorner call.
    app.MainWindow = New<Window1>();
    app.MainWindow->nFo = New<Info>();
  }
};

// With the 900-pixel area and the 320-pixel palette, "right" gives 900 - 320 = 580 and "left"
// gives 0. The 530-pixel information window then sits at 580 - 530 = 50 on the right and at 320 on
// the left.
TEST_P(CornerRule, PlacesPaletteInformationWindowAndTriggerBox) {
  const CornerCase& c = GetParam();
  // The tops are recorded first so the test can show that SetCorner moves windows only sideways.
  const int paletteTop = app.MainWindow->Top();
  const int triggerTop = WindowTrigger::Instance()->Top();

  Module1::SetCorner(c.value);

  EXPECT_EQ(Module1::Corner(), c.value) << "read back exactly as set";
  EXPECT_EQ(app.MainWindow->Left(), c.right ? 580 : 0);
  // The information window docks itself at the palette's inner edge.
  EXPECT_EQ(app.MainWindow->nFo->Left(), c.right ? 50 : 320);
  // The trigger box goes 11 pixels in from the right edge, 900 - 11 = 889, or at 0 on the left.
  EXPECT_EQ(WindowTrigger::Instance()->Left(), c.right ? 889 : 0);
  EXPECT_EQ(app.MainWindow->Top(), paletteTop);
  // The information window sits 27 pixels below the palette's top.
  EXPECT_EQ(app.MainWindow->nFo->Top(), paletteTop + 27);
  EXPECT_EQ(WindowTrigger::Instance()->Top(), triggerTop);
  EXPECT_EQ(app.MainWindow->Width(), 320);
  EXPECT_EQ(app.MainWindow->nFo->Width(), 530);
}

// Only "right" in any letter case counts as the right corner: "Right " with a trailing space,
// "Top" and "" all fall back to the left.
INSTANTIATE_TEST_SUITE_P(Values, CornerRule,
                         ::testing::Values(CornerCase{"Right", true}, CornerCase{"right", true},
                                           CornerCase{"RiGhT", true}, CornerCase{"", false},
                                           CornerCase{"Left", false}, CornerCase{"left", false},
                                           CornerCase{"Top", false}, CornerCase{"Right ", false}));

// A hidden palette still moves to 580 but stays hidden, so the corner setting never shows a
// window.
TEST_F(ShellTest, CornerMovesHiddenWindowsWithoutShowingThem) {
  app.MainWindow = New<Window1>();
  app.MainWindow->SetVisible(false);
  Module1::SetCorner("Right");
  EXPECT_EQ(app.MainWindow->Left(), 900 - 320);
  EXPECT_FALSE(app.MainWindow->Visible());
}

// With no main window the call must not fail. It still places the trigger box at 889 or 0.
TEST_F(ShellTest, CornerWithoutAPaletteMovesOnlyTheTriggerBox) {
  ASSERT_FALSE(app.MainWindow);
  Module1::SetCorner("Right");
  EXPECT_EQ(WindowTrigger::Instance()->Left(), 889);
  Module1::SetCorner("Left");
  EXPECT_EQ(WindowTrigger::Instance()->Left(), 0);
}

// The available area starts at 40 and is 900 wide, so the palette goes to 40 + 900 - 320 = 620 and
// the trigger box to 40 + 900 - 11 = 929. "Left" gives 40, not 0.
TEST_F(ShellTest, CornerFollowsAnAvailableAreaThatDoesNotStartAtZero) {
  platform::OverrideScreen(platform::ScreenInfo{0, 0, 1000, 700, 40, 25, 900, 675});
  app.MainWindow = New<Window1>();
  Module1::SetCorner("Right");
  EXPECT_EQ(app.MainWindow->Left(), 40 + 900 - 320);
  EXPECT_EQ(WindowTrigger::Instance()->Left(), 40 + 900 - 11);
  Module1::SetCorner("Left");
  EXPECT_EQ(app.MainWindow->Left(), 40);
}

struct TextCase {
  std::function<std::string(const std::string&)> constant;
  std::string key;
  std::string english;
};

TEST(Module1Texts, EveryConstantYieldsItsEnglishDefault) {
  const std::vector<TextCase> cases = {
      {Module1::AboutTovalith, "AboutTovalith", "About Tovalith"},
      {Module1::LoadState, "LoadState", "Load font and table saved state"},
      {Module1::SaveState, "SaveState", "Save font and table state"},
      {Module1::DoYouReallyWantToQuit, "DoYouReallyWantToQuit", "Do you really want to quit ?"},
      {Module1::ToCloseTheWindowClickOrange, "ToCloseTheWindowClickOrange",
       "Simply hide the window : click the orange button"},
      {Module1::BringToFront, "BringToFront", "Bring to front"},
      {Module1::Preferences, "Preferences", "Preferences"},
      {Module1::Options, "Options", "Options"},
      {Module1::LeftCorner, "LeftCorner", "Left corner"},
      {Module1::RightCorner, "RightCorner", "Right corner"},
      {Module1::StartOnLogin, "StartOnLogin", "Start on login"},
      {Module1::ShowTovalith, "ShowTovalith", "Show Tovalith"},
      {Module1::CopyKey, "CopyKey", "Copy"},
      {Module1::InfoPage, "InfoPage", "index.html"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(c.constant(""), c.english) << c.key;
    // The lookup under "Module1." plus the key returns the given fallback, which shows that the
    // default bundle has no entry for that key.
    EXPECT_EQ(platform::LocalizedText("Module1." + c.key, "fallback", ""), "fallback")
        << "no translation ships for " << c.key;
  }
}

class Translated : public ShellTest {
 protected:
  // The fixture points the bundle at the sample translations and sets French as the user language.
  // Without both, every constant would return its English text.
  Translated() {
    platform::SetBundleResourcesPath(SAMPLE_TRANSLATIONS_PARENT);
    platform::SetUserLanguage("fr");
  }
  // Both settings are reset to empty so that later tests read the English defaults again.
  ~Translated() override {
    platform::SetUserLanguage("");
    platform::SetBundleResourcesPath("");
  }
};

TEST_F(Translated, ATranslationInTheUsersLanguageReplacesTheDefault) {
  EXPECT_EQ(Module1::LoadState(""), "Charger l’état enregistré");
  EXPECT_EQ(Module1::Preferences(""), "Préférences");
  EXPECT_EQ(Module1::SaveState(""), "Save font and table state") << "untranslated keys keep English";
  EXPECT_EQ(Module1::LoadState("en"), "Load font and table saved state") << "an explicit language";

  // The menu bar is built here with MakeRef instead of the shared Instance, so its item texts are
  // read while French is in effect.
  const auto bar = platform::MakeRef<MainMenuBar>();
  EXPECT_EQ(bar->FindItem("FileLoadState")->Text, "Charger l’état enregistré");
  EXPECT_EQ(bar->FindItem("FilePreferences")->Text, "Préférences");
  EXPECT_EQ(bar->FindItem("FileQuit")->Text, "&Quit") << "fixed texts are never translated";
}

}  // namespace
