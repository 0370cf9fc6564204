// The palette's title-bar lights, information button, close box outside the
// window and bring-to-front action.
#include <string>

#include "platform/framework/dialogs.h"
#include "shell/info.h"
#include "shell/pictures.h"
#include "tests/palette/palette_fixture.h"
#include "tests/support/dialogs.h"

namespace {

using platform::Picture;
using platform::Ref;

class LightsTest : public PaletteTest {
 protected:
  // Every message dialog is answered with Cancel, and it counts as a quit question only when its
  // message is the quit one.
  LightsTest() {
    // Cancels the quit confirmation, as the user can.
    platform::AnswerMessageDialogs([this](const platform::MessageDialog& dialog) {
      quitQuestions += dialog.Message == Module1::DoYouReallyWantToQuit() ? 1 : 0;
      return platform::MessageDialog::Answer::Cancel;
    });
  }
  ~LightsTest() override { testing_support::AnswerDialogsByDefault(); }
  // The canvas backdrop is the lights picture now shown; tests compare it by address with the
  // expected picture.
  Picture* Lights() const { return palette->CvsTrafficLights->Backdrop().Get(); }
  int quitQuestions = 0;
};

struct MoveCase {
  int x;
  // Returns the picture expected when the pointer is at x, at height 6.
  Ref<Picture> (*picture)();
};

class LightsMove : public LightsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(LightsMove, PictureFollowsTheLightUnderThePointer) {
  palette->CvsTrafficLights_MouseMove(GetParam().x, 6);
  EXPECT_EQ(Lights(), GetParam().picture().Get()) << "x = " << GetParam().x;
  palette->CvsTrafficLights_MouseExit();
  EXPECT_EQ(Lights(), Pictures::trafficlightsminimize1x().Get());
}

// x 0 to 12 shows the red hover picture, 13 to 20 the normal one, 21 to 34 the minimize hover
// picture, and 35 is normal again.
INSTANTIATE_TEST_SUITE_P(Zones, LightsMove,
                         ::testing::Values(MoveCase{0, Pictures::trafficlightsCloseHover},
                                           MoveCase{12, Pictures::trafficlightsCloseHover},
                                           MoveCase{13, Pictures::trafficlightsminimize1x},
                                           MoveCase{20, Pictures::trafficlightsminimize1x},
                                           MoveCase{21, Pictures::trafficlightsminimizehover1x},
                                           MoveCase{34, Pictures::trafficlightsminimizehover1x},
                                           MoveCase{35, Pictures::trafficlightsminimize1x}));

// Other tests compare pictures by address, so these must be distinct objects for those checks to
// tell them apart.
TEST_F(LightsTest, PicturesAreDistinct) {
  EXPECT_NE(Pictures::trafficlightsminimize1x().Get(), Pictures::trafficlightsCloseHover().Get());
  EXPECT_NE(Pictures::trafficlightsminimize1x().Get(), Pictures::trafficlightsminimizehover1x().Get());
  EXPECT_NE(Pictures::trafficlightsCloseHover().Get(), Pictures::trafficlightsCloseClicked().Get());
  EXPECT_NE(Pictures::WindowBoxes().Get(), Pictures::WindowBoxesRed().Get());
}

TEST_F(LightsTest, RedPressClosesInformationWindowAndAsksToQuitAndCancelKeepsRunning) {
  palette->BtnInfo_Action();
  const Ref<Info> info = palette->nFo;
  ASSERT_TRUE(info);
  // x 12 is the last point of the red light. Besides asking to quit, the press closes the
  // information window and clears the member. Cancel then keeps the palette open and shown.
  EXPECT_TRUE(palette->CvsTrafficLights_MouseDown(12, 3));
  EXPECT_EQ(quitQuestions, 1);
  EXPECT_FALSE(info->IsOpen());
  EXPECT_FALSE(palette->nFo);
  EXPECT_TRUE(palette->IsOpen());
  EXPECT_TRUE(palette->Visible());
  EXPECT_EQ(Lights(), Pictures::trafficlightsCloseClicked().Get());
  // The release changes no picture.
  palette->CvsTrafficLights_MouseUp(12, 3);
  EXPECT_EQ(Lights(), Pictures::trafficlightsCloseClicked().Get());
}

TEST_F(LightsTest, PressBesideTheRedLightOnlyShowsTheNormalPicture) {
  palette->BtnInfo_Action();
  // The pointer hovers over the red light first, so the press at 13, just past it, must put back
  // the normal picture and not keep the hover one.
  palette->CvsTrafficLights_MouseMove(5, 3);
  EXPECT_TRUE(palette->CvsTrafficLights_MouseDown(13, 3));
  EXPECT_EQ(quitQuestions, 0);
  EXPECT_TRUE(palette->nFo);
  EXPECT_EQ(Lights(), Pictures::trafficlightsminimize1x().Get());
}

struct ReleaseCase {
  int pressX;
  int releaseX;
  bool hides;
};

class LightsRelease : public LightsTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(LightsRelease, OrangeReleaseHidesThePaletteAndClosesTheInformationWindow) {
  palette->BtnInfo_Action();
  const Ref<Info> info = palette->nFo;
  EXPECT_TRUE(palette->CvsTrafficLights_MouseDown(GetParam().pressX, 3));
  palette->CvsTrafficLights_MouseUp(GetParam().releaseX, 3);
  EXPECT_EQ(palette->Visible(), !GetParam().hides);
  EXPECT_EQ(info->IsOpen(), !GetParam().hides);
  EXPECT_EQ(static_cast<bool>(palette->nFo), !GetParam().hides);
  EXPECT_EQ(quitQuestions, 0);
  // Showing the palette again does not bring the information window back.
  palette->Show();
  EXPECT_EQ(static_cast<bool>(palette->nFo), !GetParam().hides);
}

// Only the release x decides: 16 to 25 hides, while 25 to 20 and 25 to 35 do not, so releases from
// 21 to 34 hide. Hiding also closes the information window and clears the palette's member.
INSTANTIATE_TEST_SUITE_P(Edges, LightsRelease,
                         ::testing::Values(ReleaseCase{21, 21, true}, ReleaseCase{34, 34, true},
                                           ReleaseCase{16, 25, true}, ReleaseCase{25, 20, false},
                                           ReleaseCase{25, 35, false}));

TEST_F(LightsTest, LightsSitAtLeft7) { EXPECT_EQ(palette->CvsTrafficLights->Left(), 7); }

TEST_F(LightsTest, InformationButtonTogglesANewDockedWindowWhereverReleased) {
  EXPECT_TRUE(palette->CvsInfo_MouseDown(3, 3));
  palette->CvsInfo_MouseUp(3, 3);
  const Ref<Info> first = palette->nFo;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsOpen());

  EXPECT_TRUE(palette->CvsInfo_MouseDown(3, 3));
  // A release far outside the button still toggles, closing the open window.
  palette->CvsInfo_MouseUp(-200, 400);
  EXPECT_FALSE(first->IsOpen());
  EXPECT_FALSE(palette->nFo);

  // A release with no press opens a new window, a different object from the closed one, docked on
  // the palette's right edge and 27 below its top.
  palette->CvsInfo_MouseUp(3, 3);
  const Ref<Info> second = palette->nFo;
  ASSERT_TRUE(second);
  EXPECT_NE(second.Get(), first.Get());
  EXPECT_EQ(second->Left(), palette->Left() + palette->Width());
  EXPECT_EQ(second->Top(), palette->Top() + 27);
}

struct BoxCase {
  int x;
  bool quits;
  // Returns the picture expected after the pointer moves to x, at height 5.
  Ref<Picture> (*picture)();
};

class WindowBoxes : public LightsTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(WindowBoxes, PressFromX10AsksToQuitAndMovementPicksThePicture) {
  palette->BtnInfo_Action();
  palette->CvsWindowBoxes_MouseMove(GetParam().x, 5);
  EXPECT_EQ(palette->CvsWindowBoxes->Backdrop().Get(), GetParam().picture().Get());
  EXPECT_TRUE(palette->CvsWindowBoxes_MouseDown(GetParam().x, 5));
  EXPECT_EQ(quitQuestions, GetParam().quits ? 1 : 0);
  // A press that asks to quit also closes the information window; Cancel keeps the palette open.
  EXPECT_EQ(static_cast<bool>(palette->nFo), !GetParam().quits);
  EXPECT_TRUE(palette->IsOpen());
  palette->CvsWindowBoxes_MouseExit();
  EXPECT_EQ(palette->CvsWindowBoxes->Backdrop().Get(), Pictures::WindowBoxes().Get());
}

// A press asks to quit from x 10 to 54, but the red picture shows from 11 to 55. At 10 the press
// quits while the normal picture shows, and at 55 red shows without a quit.
INSTANTIATE_TEST_SUITE_P(Edges, WindowBoxes,
                         ::testing::Values(BoxCase{9, false, Pictures::WindowBoxes},
                                           BoxCase{10, true, Pictures::WindowBoxes},
                                           BoxCase{11, true, Pictures::WindowBoxesRed},
                                           BoxCase{54, true, Pictures::WindowBoxesRed},
                                           BoxCase{55, false, Pictures::WindowBoxesRed}));

TEST_F(LightsTest, CloseBoxLiesOutsideThePalette) {
  EXPECT_EQ(palette->CvsWindowBoxes->Left(), 330);
  // Its left is past the palette's width, so the box sits beyond the palette's right edge.
  EXPECT_GT(palette->CvsWindowBoxes->Left(), palette->Width());
}

TEST_F(LightsTest, BringToFrontHidesBothOverlayLists) {
  // Both lists are shown first so the action has each one to hide.
  palette->LbxCharts->SetVisible(true);
  palette->LbxFonts->SetVisible(true);
  palette->BtnBringFront_Action();
  EXPECT_FALSE(palette->LbxCharts->Visible());
  EXPECT_FALSE(palette->LbxFonts->Visible());
}

}  // namespace
