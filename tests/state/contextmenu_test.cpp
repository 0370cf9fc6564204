/*
 * Tests the trigger window's context menu. The fixture builds the menu through WindowTrigger's
 * construct event and reads back each item's text. It then raises the action event with an item of
 * a given text. The tests check that the six commands come in order, that each text reaches its
 * command, and that texts built in another language still reach theirs. Each effect is seen
 * through the StateTest fixture's recorded file requests and dialogs, and its answer field decides
 * every dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/bundle.h"
#include "platform/framework/localized.h"
#include "platform/framework/menu.h"
#include "shell/windowpreferences.h"
#include "tests/state/state_fixture.h"
#include "trigger/windowtrigger.h"

namespace {

class ContextMenu : public StateTest {
 protected:
  // Builds a fresh menu on each call and expects the construct event to report true. Only the item
  // texts are kept, not the items themselves.
  std::vector<std::string> Texts() {
    platform::MenuItem base;
    EXPECT_TRUE(WindowTrigger::Instance()->Event_ConstructContextualMenu(base, 3, 4));
    std::vector<std::string> texts;
    for (int i = 0; i < base.Count(); ++i) texts.push_back(base.Item(i)->Text);
    return texts;
  }
  // The action is matched by the item's text alone. The event returning false is expected for
  // every choice, an unknown text included.
  void Choose(const std::string& text) {
    platform::MenuItem item(text);
    EXPECT_FALSE(WindowTrigger::Instance()->Event_ContextualMenuAction(item));
  }
};

TEST_F(ContextMenu, OffersTheSixCommandsInOrder) {
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Load font and table saved state", "Save font and table state",
                                                "Show Tovalith", "About Tovalith", "Options", "&Quit"}));
}

TEST_F(ContextMenu, EachItemDoesItsCommand) {
  const auto palette = OpenPalette();
  // Cancel answers both file requests and the quit question, so no file is read or written and the
  // palette stays open.
  answer = platform::MessageDialog::Answer::Cancel;
  const std::vector<std::string> texts = Texts();

  Choose(texts[0]);
  ASSERT_EQ(fileRequests.size(), 1u);
  EXPECT_FALSE(fileRequests[0].save);

  Choose(texts[1]);
  ASSERT_EQ(fileRequests.size(), 2u);
  EXPECT_TRUE(fileRequests[1].save);

  palette->SetVisible(false);
  // Show is chosen twice on purpose: a second choice leaves the palette visible rather than hiding
  // it again.
  Choose(texts[2]);
  EXPECT_TRUE(palette->Visible());
  Choose(texts[2]);
  EXPECT_TRUE(palette->Visible());

  Choose(texts[3]);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].Message.rfind("Tovalith ", 0), 0u);

  Choose(texts[4]);
  EXPECT_TRUE(WindowPreferences::Instance()->Visible());
  EXPECT_TRUE(palette->Visible());

  Choose(texts[5]);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].Message, "Do you really want to quit ?");
  EXPECT_TRUE(palette->IsOpen()) << "the quit was cancelled";

  // An unknown text raises no dialog and no file request, so both counts stay at two.
  Choose("Something else");
  EXPECT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(fileRequests.size(), 2u);
}

TEST_F(ContextMenu, ATranslatedMenuBarStillReachesItsCommand) {
  // The sample translations and the French language take effect before the menu bar is rebuilt.
  // The menu texts then come from those translations.
  platform::SetBundleResourcesPath(SAMPLE_TRANSLATIONS_PARENT);
  platform::SetUserLanguage("fr");
  // The menu bar as it is built in that language.
  app.SetMenuBar(platform::MakeRef<MainMenuBar>());
  OpenPalette();
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(texts[0], "Charger l’état enregistré");
  Choose(texts[0]);
  EXPECT_EQ(fileRequests.size(), 1u);
  // Both settings are put back at the end so later tests build their menus in the default
  // language.
  platform::SetUserLanguage("");
  platform::SetBundleResourcesPath("");
}

}  // namespace
