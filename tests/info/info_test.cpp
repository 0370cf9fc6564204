// The information window: docking beside the palette, idle close, its two
// buttons and its background click.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/dialogs.h"
#include "shell/info.h"
#include "shell/windowpreferences.h"
#include "tests/palette/palette_fixture.h"
#include "tests/support/dialogs.h"
#include "tests/support/widgetdriver.h"

namespace {

using platform::Ref;

class InfoTest : public PaletteTest {
 protected:
  // Opens the window the way the palette's info button does and returns the palette's nFo member,
  // which the tests also see emptied when the window closes.
  Ref<Info> OpenInfo() {
    palette->BtnInfo_Action();
    return palette->nFo;
  }
  static bool PreferencesOpen() {
    // Looks through the open windows for a preferences window by its type, so the tests can see
    // whether a button opened one.
    for (const auto& window : platform::Window::OpenWindows()) {
      if (dynamic_cast<WindowPreferences*>(window.Get())) return true;
    }
    return false;
  }
};

struct DockCase {
  // right means the window is expected on the palette's left side, as for the corner names Right
  // and right; the other names in the cases put it against the palette's right edge.
  std::string corner;
  bool right;
};

class InfoDocking : public InfoTest, public ::testing::WithParamInterface<DockCase> {};

TEST_P(InfoDocking, TouchesThePalettesInnerEdgeAndSits27PixelsBelowItsTop) {
  Module1::SetCorner(GetParam().corner);
  const Ref<Info> info = OpenInfo();
  ASSERT_TRUE(info);
  // On the left side, the window's right edge meets the palette's left edge; otherwise the window
  // starts where the palette ends. For a palette at left 100 and 340 wide, and an info window 530
  // wide, that is -430 or 440.
  const int expectedLeft = GetParam().right ? palette->Left() - info->Width() : palette->Left() + palette->Width();
  EXPECT_EQ(info->Left(), expectedLeft);
  EXPECT_EQ(info->Top(), palette->Top() + 27);

  // Any later move docks it again.
  info->SetLeft(5);
  info->SetTop(600);
  EXPECT_EQ(info->Left(), expectedLeft);
  EXPECT_EQ(info->Top(), palette->Top() + 27);
  // The corner is set through Module1 rather than on this fixture, so it is reset for the tests
  // that follow.
  Module1::SetCorner("");
}

INSTANTIATE_TEST_SUITE_P(Corners, InfoDocking,
                         ::testing::Values(DockCase{"Right", true}, DockCase{"right", true}, DockCase{"Left", false},
                                           DockCase{"", false}, DockCase{"Top", false}));

// Where the window is when its open event is over, which is where it is
// first shown.
class ProbedInfo : public Info {
 public:
  // Records where the window stands once its open event has run, before it is first shown, so a
  // test can tell it was placed then and not moved afterwards.
  void Event_Open() override {
    Info::Event_Open();
    openedAt = {Left(), Top()};
  }
  std::pair<int, int> openedAt;
};

TEST_P(InfoDocking, IsDockedBeforeItIsFirstShown) {
  Module1::SetCorner(GetParam().corner);
  const Ref<ProbedInfo> info = platform::New<ProbedInfo>();
  const int expectedLeft = GetParam().right ? palette->Left() - info->Width() : palette->Left() + palette->Width();
  // openedAt is read straight after creation, so this relies on creation having already run the
  // open event.
  EXPECT_EQ(info->openedAt, std::make_pair(expectedLeft, palette->Top() + 27));
  // The window was made directly and not through the palette's button, so the test closes it
  // itself.
  info->Close();
  Module1::SetCorner("");
}

TEST_F(InfoTest, IdleTimerClosesTheWindowAndClearsThePalettesMember) {
  const Ref<Info> info = OpenInfo();
  EXPECT_EQ(info->TimerTimeOut->Period(), 60000);
  EXPECT_EQ(info->TimerTimeOut->Mode(), platform::Timer::kModeSingle);
  // Firing by hand stands for the idle time running out; the window closes and the palette drops
  // its reference.
  info->TimerTimeOut->Fire();
  EXPECT_FALSE(info->IsOpen());
  EXPECT_FALSE(palette->nFo);
}

TEST_F(InfoTest, MouseMoveRearmsTheIdleTimer) {
  const Ref<Info> info = OpenInfo();
  // The timer is switched off first, so only the mouse move can have put it back into single mode.
  info->TimerTimeOut->SetMode(platform::Timer::kModeOff);
  info->Event_MouseMove(10, 10);
  EXPECT_EQ(info->TimerTimeOut->Mode(), platform::Timer::kModeSingle);
  EXPECT_TRUE(info->IsOpen());
}

struct ReleaseCase {
  int x;
  int y;
  bool inside;
};

class InfoButtonRelease : public InfoTest, public ::testing::WithParamInterface<ReleaseCase> {
 protected:
  InfoButtonRelease() {
    // Each address asked for is recorded, along with whether the palette had already dropped its
    // window by then; the return value, browserStarted, is the result a test wants reported for
    // starting a browser.
    platform::ObserveShowURL([this](const std::string& url) {
      opened.push_back(url);
      closedBeforeOpening = !palette->nFo;
      return browserStarted;
    });
    // Each message dialog is recorded and answered with its action button.
    platform::AnswerMessageDialogs([this](const platform::MessageDialog& dialog) {
      messages.push_back(dialog);
      return platform::MessageDialog::Answer::Action;
    });
  }
  // Puts the usual dialog answers back so later tests are not answered by this fixture.
  ~InfoButtonRelease() override { testing_support::AnswerDialogsByDefault(); }
  std::vector<std::string> opened;
  bool closedBeforeOpening = false;
  bool browserStarted = true;
  std::vector<platform::MessageDialog> messages;
};

TEST_P(InfoButtonRelease, WebSiteButtonClosesThenOpensTheSiteOnlyWhenReleasedInside) {
  const Ref<Info> info = OpenInfo();
  EXPECT_TRUE(info->PbTovalithDotCom_MouseDown(5, 5));
  info->PbTovalithDotCom_MouseUp(GetParam().x, GetParam().y);
  if (GetParam().inside) {
    EXPECT_FALSE(info->IsOpen());
    EXPECT_EQ(opened, std::vector<std::string>{App::WebSite});
    // The window is already gone from the palette when the site is asked for, so closing comes
    // first.
    EXPECT_TRUE(closedBeforeOpening);
    EXPECT_TRUE(messages.empty()) << "a browser was started: nothing to tell";
  } else {
    EXPECT_TRUE(info->IsOpen());
    EXPECT_TRUE(opened.empty());
  }
}

// Where no browser can be started, the user is told so, with the address
// to open by other means; only a release inside asks for a browser at all.
TEST_P(InfoButtonRelease, WebSiteButtonSaysWhenNoBrowserCouldBeStarted) {
  // No press comes first here, so the release alone decides whether a browser is asked for.
  browserStarted = false;
  const Ref<Info> info = OpenInfo();
  info->PbTovalithDotCom_MouseUp(GetParam().x, GetParam().y);
  if (!GetParam().inside) {
    EXPECT_TRUE(messages.empty());
    return;
  }
  EXPECT_FALSE(info->IsOpen());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Message, "No web browser could be started.");
  // The address stands with a space on each side, so it is not run into the text around it.
  EXPECT_NE(messages[0].Explanation.find(std::string(" ") + App::WebSite + " "), std::string::npos)
      << messages[0].Explanation;
  EXPECT_FALSE(messages[0].CancelButton.Visible);
  // The failure is logged exactly once, naming the address.
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string("No web browser could be started for ") + App::WebSite), 1);
}

TEST_P(InfoButtonRelease, PreferencesButtonOpensPreferencesAndKeepsTheWindowOpen) {
  const Ref<Info> info = OpenInfo();
  EXPECT_TRUE(info->PbOptions_MouseDown(5, 5));
  info->PbOptions_MouseUp(GetParam().x, GetParam().y);
  // Preferences open only for a release inside, and the information window stays open as the
  // palette's member either way.
  EXPECT_EQ(PreferencesOpen(), GetParam().inside);
  EXPECT_TRUE(info->IsOpen());
  EXPECT_EQ(palette->nFo, info);
}

// Both buttons are 147 by 20; both edges of each axis count as inside.
INSTANTIATE_TEST_SUITE_P(Edges, InfoButtonRelease,
                         ::testing::Values(ReleaseCase{0, 0, true}, ReleaseCase{147, 20, true},
                                           ReleaseCase{73, 10, true}, ReleaseCase{-1, 10, false},
                                           ReleaseCase{148, 10, false}, ReleaseCase{73, -1, false},
                                           ReleaseCase{73, 21, false}));

TEST_F(InfoTest, ButtonDeliversItsReleaseInItsOwnCoordinates) {
  const Ref<Info> info = OpenInfo();
  testing_support::Press(*info->PbOptions, 5, 5);
  // The release goes through the button widget and arrives in the button's own coordinates: 148 is
  // one past the right edge and opens nothing, while 147,20 is the far corner and opens
  // preferences.
  testing_support::Release(*info->PbOptions, 148, 10);
  EXPECT_FALSE(PreferencesOpen());
  testing_support::Press(*info->PbOptions, 5, 5);
  testing_support::Release(*info->PbOptions, 147, 20);
  EXPECT_TRUE(PreferencesOpen());
  EXPECT_TRUE(info->IsOpen());
}

TEST_F(InfoTest, LayoutTitleAndButtonCaptions) {
  const Ref<Info> info = OpenInfo();
  EXPECT_EQ(info->Title(), "Info");
  EXPECT_EQ(info->Width(), 530);
  EXPECT_EQ(info->Height(), 732);
  EXPECT_EQ(info->PbOptions->Caption(), "Preferences");
  EXPECT_EQ(info->PbTovalithDotCom->Caption(), "tovalith.org");
  EXPECT_EQ(info->PbOptions->Left(), 20);
  EXPECT_EQ(info->PbOptions->Top(), 692);
  EXPECT_EQ(info->PbTovalithDotCom->Left(), 363);
  // The view is 3 pixels wider than the window, 533 against 530.
  EXPECT_EQ(info->HTMLViewer1->Width(), 533);
  EXPECT_EQ(info->HTMLViewer1->Height(), 677);
}

TEST_F(InfoTest, ResizingKeepsTheButtonsCentredInTheStripBelowTheView) {
  const Ref<Info> info = OpenInfo();
  info->SetWidth(600);
  info->SetHeight(800);
  // At 600 by 800 the view keeps width + 3 and height - 55. The right button keeps left = width -
  // 167, which is 363 at 530 and 433 at 600; with its 147 width that leaves 20 on the right,
  // matching PbOptions' left of 20.
  EXPECT_EQ(info->HTMLViewer1->Width(), 603);
  EXPECT_EQ(info->HTMLViewer1->Height(), 745);
  EXPECT_EQ(info->PbTovalithDotCom->Left(), 433);
  // 745 + (800 - 745 - 20) / 2 = 762.5
  EXPECT_NEAR(info->PbTovalithDotCom->Top(), 762.5, 0.5);
  EXPECT_EQ(info->PbOptions->Top(), info->PbTovalithDotCom->Top());
  EXPECT_EQ(info->PbOptions->Left(), 20);
}

TEST_F(InfoTest, ViewLoadsTheHelpPageFromTheResources) {
  const Ref<Info> info = OpenInfo();
  const std::string url = info->HTMLViewer1->URL();
  EXPECT_EQ(url.rfind("file://", 0), 0u) << url;
  EXPECT_NE(url.find("index.html"), std::string::npos) << url;
}

TEST_F(InfoTest, BackgroundClickLogsAndIsNotHandled) {
  const Ref<Info> info = OpenInfo();
  // The log is cleared so only this click's lines are compared.
  log.clear();
  // False means the click is reported as not handled.
  EXPECT_FALSE(info->Event_MouseDown(100, 700));
  EXPECT_EQ(log, std::vector<std::string>{"Info.MouseDown"});
  EXPECT_TRUE(info->IsOpen());
}

}  // namespace
