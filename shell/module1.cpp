/*
 * Holds the trigger corner and the localized texts. SetCorner records the corner and lines up the
 * palette, its information window and the trigger box on screen 0. Each text function looks up its
 * own key, with an English default.
 */
#include "shell/module1.h"

#include "palette/window1.h"
#include "platform/framework/localized.h"
#include "platform/framework/screen.h"
#include "platform/framework/text.h"
#include "shell/app.h"
#include "shell/info.h"
#include "trigger/windowtrigger.h"

namespace Module1 {
namespace {

// Starts empty; only SetCorner writes it.
std::string mCorner;

}  // namespace

std::string Tab() { return "\t"; }

std::string Corner() { return mCorner; }

void SetCorner(const std::string& value) {
  mCorner = value;
  const platform::Ref<Window1>& palette = App::Instance().MainWindow;
  if (platform::EqualsIgnoreCase(Corner(), "Right")) {
    if (palette) {
      // Right: with an available area starting at 0 and 1440 wide, a 200-wide palette goes to
      // 1240, a 530-wide information window to 710 and the trigger box to 1429.
      palette->SetLeft(platform::Screen(0).AvailableLeft + platform::Screen(0).AvailableWidth - palette->Width());
      if (palette->nFo) palette->nFo->SetLeft(palette->Left() - palette->nFo->Width());
    }
    // The box is 11 pixels wide; its own width is not consulted.
    WindowTrigger::Instance()->SetLeft(platform::Screen(0).AvailableLeft + platform::Screen(0).AvailableWidth - 11);
  } else {
    if (palette) {
      // Left: the palette, the information window and the trigger box all take the available left
      // edge.
      palette->SetLeft(platform::Screen(0).AvailableLeft);
      if (palette->nFo) palette->nFo->SetLeft(platform::Screen(0).AvailableLeft);
    }
    WindowTrigger::Instance()->SetLeft(platform::Screen(0).AvailableLeft);
  }
}

// Each text's key is "Module1." plus the function name, for example Module1.Preferences, with the
// English text as its default.
#define TOVALITH_LOCALIZED(name, englishDefault)                                       \
  std::string name(const std::string& language) {                                      \
    return platform::LocalizedText("Module1." #name, englishDefault, language);        \
  }

TOVALITH_LOCALIZED(AboutTovalith, "About Tovalith")
TOVALITH_LOCALIZED(LoadState, "Load font and table saved state")
TOVALITH_LOCALIZED(SaveState, "Save font and table state")
TOVALITH_LOCALIZED(DoYouReallyWantToQuit, "Do you really want to quit ?")
TOVALITH_LOCALIZED(ToCloseTheWindowClickOrange, "Simply hide the window : click the orange button")
TOVALITH_LOCALIZED(BringToFront, "Bring to front")
TOVALITH_LOCALIZED(Preferences, "Preferences")
TOVALITH_LOCALIZED(Options, "Options")
TOVALITH_LOCALIZED(LeftCorner, "Left corner")
TOVALITH_LOCALIZED(RightCorner, "Right corner")
TOVALITH_LOCALIZED(StartOnLogin, "Start on login")
TOVALITH_LOCALIZED(ShowTovalith, "Show Tovalith")
TOVALITH_LOCALIZED(CopyKey, "Copy")
TOVALITH_LOCALIZED(InfoPage, "index.html")

#undef TOVALITH_LOCALIZED

}  // namespace Module1
