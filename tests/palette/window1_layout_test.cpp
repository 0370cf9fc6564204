// The palette window as created: members, controls in creation order with
// their kinds, geometry, captions and settings, and the lists' settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "palette/buttoncanvas.h"
#include "tests/palette/palette_fixture.h"
#include "tests/support/widgetdriver.h"

namespace {

using platform::Control;

// One expected control, in the order the window creates them; caption is compared only for bevel
// buttons, and an empty helpTag means the control must report an empty help tag.
struct ControlCase {
  std::string name;
  std::function<bool(const Control&)> isKind;
  int left, top, width, height;
  bool visible;
  std::string caption;  // of a bevel button
  std::string helpTag;
};

// Builds a predicate that is true when the control's dynamic type is C or derives from C, so a
// canvas check built this way would also accept any ButtonCanvas.
template <class C>
std::function<bool(const Control&)> Kind() {
  return [](const Control& c) { return dynamic_cast<const C*>(&c) != nullptr; };
}

// ButtonCanvas is a Canvas too; a plain canvas is not a ButtonCanvas.
std::function<bool(const Control&)> PlainCanvas() {
  return [](const Control& c) { return dynamic_cast<const platform::Canvas*>(&c) && !dynamic_cast<const ButtonCanvas*>(&c); };
}

// Built once on first call and shared by every test; entries are matched to palette->Controls() by
// position, so their order must follow the window's creation order exactly.
const std::vector<ControlCase>& Controls() {
  static const std::vector<ControlCase> cases = {
      {"Listbox1", Kind<platform::Listbox>(), 0, 27, 320, 640, true, "", ""},
      {"LbxFonts", Kind<platform::Listbox>(), 0, 34, 219, 633, false, "", ""},
      {"UpDownArrows1", Kind<platform::UpDownArrows>(), 304, 1, 13, 23, true, "", ""},
      {"CvsTrafficLights", PlainCanvas(), 7, 5, 52, 12, true, "", ""},
      {"LbxCharts", Kind<platform::Listbox>(), 54, 27, 265, 330, false, "", ""},
      {"ButtonUnicodePage11", Kind<platform::BevelButton>(), 95, 0, 139, 26, true, "Latin (ASCII)", "Latin (ASCII)"},
      {"BtnFont", Kind<platform::BevelButton>(), 1, 668, 158, 26, true, "Lucida Grande", ""},
      {"TextArea1", Kind<platform::TextArea>(), -82, 0, 42, 40, true, "", ""},
      {"BtnBringFront", Kind<platform::BevelButton>(), 160, 668, 158, 26, true, "Bring to front", ""},
      {"CvsInfo", PlainCanvas(), 272, 0, 26, 26, true, "", ""},
      {"BtnBefore", Kind<platform::BevelButton>(), 68, 0, 26, 26, true, "\u25C0\uFE0E", "Page before"},
      {"BtnAfter", Kind<platform::BevelButton>(), 235, 0, 26, 26, true, "\u25B6\uFE0E", "Page After"},
      // Laid out at 352; its open event moves it to 330, still outside.
      {"CvsWindowBoxes", PlainCanvas(), 330, 0, 54, 27, true, "", ""},
      {"CvsCopy", Kind<ButtonCanvas>(), 277, 694, 41, 22, true, "", ""},
      {"Rectangle1", Kind<platform::Rectangle>(), 1, 694, 243, 22, true, "", ""},
      {"LabelKeysTyped", Kind<platform::Label>(), 4, 694, 216, 20, true, "", ""},
      {"CvsClearX", PlainCanvas(), 226, 700, 11, 11, true, "", ""},
      {"TextArea2", Kind<platform::TextArea>(), -82, 61, 42, 40, true, "", ""},
      {"CvsBackspace", Kind<ButtonCanvas>(), 245, 694, 33, 22, true, "", ""},
  };
  return cases;
}

// The size check is an ASSERT so that a count mismatch stops the test before Controls()[i] could
// be read past its end; every control must also be enabled, and SCOPED_TRACE labels each failure
// with the expected name.
TEST_F(PaletteTest, NineteenControlsInCreationOrderWithKindGeometryCaptionAndHelpTag) {
  const auto& controls = palette->Controls();
  ASSERT_EQ(controls.size(), Controls().size());
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlCase& expected = Controls()[i];
    const Control& control = *controls[i];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(control.Name(), expected.name);
    EXPECT_TRUE(expected.isKind(control));
    EXPECT_EQ(control.Left(), expected.left);
    EXPECT_EQ(control.Top(), expected.top);
    EXPECT_EQ(control.Width(), expected.width);
    EXPECT_EQ(control.Height(), expected.height);
    EXPECT_EQ(control.Visible(), expected.visible);
    EXPECT_TRUE(control.Enabled());
    EXPECT_EQ(control.HelpTag(), expected.helpTag);
    // The caption field is ignored for every control that is not a BevelButton, which is why those
    // rows leave it empty.
    if (const auto* button = dynamic_cast<const platform::BevelButton*>(&control)) {
      EXPECT_EQ(button->Caption(), expected.caption);
    }
  }
}

// Compares raw pointers, so each member must be the very object at the same position in creation
// order, not merely a control carrying the same name.
TEST_F(PaletteTest, MembersReachTheControlsByName) {
  const std::vector<const Control*> members = {
      palette->Listbox1.Get(),      palette->LbxFonts.Get(),       palette->UpDownArrows1.Get(),
      palette->CvsTrafficLights.Get(), palette->LbxCharts.Get(),   palette->ButtonUnicodePage11.Get(),
      palette->BtnFont.Get(),       palette->TextArea1.Get(),      palette->BtnBringFront.Get(),
      palette->CvsInfo.Get(),       palette->BtnBefore.Get(),      palette->BtnAfter.Get(),
      palette->CvsWindowBoxes.Get(), palette->CvsCopy.Get(),       palette->Rectangle1.Get(),
      palette->LabelKeysTyped.Get(), palette->CvsClearX.Get(),     palette->TextArea2.Get(),
      palette->CvsBackspace.Get()};
  ASSERT_EQ(members.size(), palette->Controls().size());
  for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(members[i], palette->Controls()[i].get()) << i;
}

// Each timer must exist, carry its period and be switched off as the window opens; the periods are
// compared as bare numbers.
TEST_F(PaletteTest, FourTimersStartOffWithTheirPeriods) {
  const std::vector<std::pair<platform::Timer*, int>> timers = {{palette->TimerMouseUp.Get(), 100},
                                                                 {palette->TimerFillListBox.Get(), 4},
                                                                 {palette->TimerRetireLbxFonts.Get(), 100},
                                                                 {palette->TimerRetireLbxCharts.Get(), 100}};
  for (const auto& [timer, period] : timers) {
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Period(), period);
    EXPECT_EQ(timer->Mode(), platform::Timer::kModeOff);
  }
}

// Values right after the fixture opens the palette, before any test action; nFo must still be nil.
TEST_F(PaletteTest, NewPaletteHoldsTheInitialMemberValues) {
  EXPECT_EQ(palette->CurrentFont, "System");
  EXPECT_EQ(palette->Currentpointer, 33);
  EXPECT_EQ(palette->ColumnClicked, 0);
  EXPECT_EQ(palette->RowClicked, 0);
  EXPECT_TRUE(palette->nFo.IsNil());
  EXPECT_EQ(palette->lignes.size(), 310u);  // the block list has opened
  EXPECT_EQ(palette->BtnFont->Caption(), "Lucida Grande");
  EXPECT_EQ(palette->ButtonUnicodePage11->Caption(), "Latin (ASCII)");
}

// The width matches Listbox1's 320, and the top of 25 is the work-area top of the fixture's
// screen, whose available area starts at y 25.
TEST_F(PaletteTest, WindowIsTheFloatingPaletteAtItsOpenedSize) {
  EXPECT_EQ(palette->Title(), "Tovalith");
  EXPECT_EQ(palette->Frame(), platform::WindowFrame::GlobalFloating);
  EXPECT_EQ(palette->Width(), 320);
  EXPECT_EQ(palette->Height(), 695);
  EXPECT_EQ(palette->Top(), 25);
  EXPECT_EQ(palette->Left(), 0);
  EXPECT_TRUE(palette->Visible());
}

// availableTop is the work area's top edge on the overridden screen; paletteTop is the top the new
// palette must take.
struct TopCase {
  int availableTop;
  int paletteTop;
};

// Each parameter runs the PaletteTest constructor first, so a palette already exists on the
// fixture's screen before the override below.
class PaletteTop : public PaletteTest, public ::testing::WithParamInterface<TopCase> {};

// The trigger box covers x 0 to 10, y 0 to 10 at either corner: where no top
// panel keeps the work area below it, the palette starts just below the box.
TEST_P(PaletteTop, StartsAtTheWorkAreasTopOrJustBelowTheTriggerBox) {
  // The full screen stays 900 by 700 and the work area runs from availableTop down to 700, so only
  // its top edge varies between cases.
  platform::OverrideScreen(platform::ScreenInfo{0, 0, 900, 700, 0, GetParam().availableTop, 900,
                                                700 - GetParam().availableTop});
  // Opened after the override, so its top comes from the changed work area, unlike the fixture's
  // palette.
  const platform::Ref<Window1> opened = platform::New<Window1>();
  EXPECT_EQ(opened->Top(), GetParam().paletteTop);
  // Closed here as well as by the fixture's destructor, which closes every window still open.
  opened->Close();
}

// The expected top is the larger of the work-area top and 11: tops 0, 5, 10 and 11 give 11, while
// 12 gives 12 and 25 gives 25.
INSTANTIATE_TEST_SUITE_P(WorkAreas, PaletteTop,
                         ::testing::Values(TopCase{0, 11}, TopCase{5, 11}, TopCase{10, 11}, TopCase{11, 11},
                                           TopCase{12, 12}, TopCase{25, 25}));

// 15 columns of 40 pixels make 600, but the list is 320 wide, so only columns 0 to 7 fit; 16 rows
// of 40 make 640, the list's exact height, so the scroll position stays 0.
TEST_F(PaletteTest, GridHasFifteenFortyPixelColumnsSixteenRowsAndNoScrolling) {
  const platform::Listbox& grid = *palette->Listbox1;
  EXPECT_EQ(grid.ColumnCount(), 15);
  for (int column = 0; column < 15; ++column) EXPECT_EQ(grid.ColumnWidth(column), 40) << column;
  EXPECT_EQ(grid.RowHeight(), 40);
  EXPECT_EQ(grid.ListCount(), 16);
  EXPECT_EQ(grid.ScrollPosition(), 0);
  EXPECT_EQ(grid.TextFont(), "Lucida Grande");
  EXPECT_EQ(grid.TextSize(), 28);
  EXPECT_EQ(grid.ListIndex(), -1);
  // Columns 8 to 14 lie beyond the right edge: a point there names none.
  EXPECT_EQ(grid.ColumnFromXY(319, 5), 7);
  EXPECT_EQ(grid.ColumnFromXY(320, 5), -1);
}

// Column 0 is sized from the text width, so only bounds are checked; the two columns together stay
// narrower than the list, and the font list starts empty.
TEST_F(PaletteTest, BlockListHasARangeColumnAsWideAsItsRangesAndTheNameColumnTakesTheRest) {
  const platform::Listbox& blocks = *palette->LbxCharts;
  EXPECT_EQ(blocks.ColumnCount(), 2);
  // "100000-10FFFD" in the desktop's font at 16 pixels needs more than 80.
  EXPECT_GT(blocks.ColumnWidth(0), 80);
  EXPECT_GT(blocks.ColumnWidth(1), 100);
  EXPECT_LT(blocks.ColumnWidth(0) + blocks.ColumnWidth(1), blocks.Width());
  EXPECT_EQ(blocks.TextSize(), 16);
  EXPECT_EQ(blocks.TextFont(), "System");
  const platform::Listbox& fonts = *palette->LbxFonts;
  EXPECT_EQ(fonts.ColumnCount(), 1);
  EXPECT_EQ(fonts.TextSize(), 16);
  EXPECT_EQ(fonts.ListCount(), 0);
}

// With the window 695 high, the bar's top at 694 leaves only its first row inside; at 717 the bar
// spans rows 694 to 715, all inside.
TEST_F(PaletteTest, KeysTypedBarShowsOnlyItsTopRowAtTheOpenedHeightAndAllOfItAtTheLaidOutOne) {
  const Control& bar = *palette->Rectangle1;
  EXPECT_EQ(bar.Top(), palette->Height() - 1);
  palette->SetHeight(717);
  // White fill inside a grey border.
  EXPECT_EQ(testing_support::PixelAt(bar, 0, 0), platform::RGB(127, 127, 127));
  EXPECT_EQ(testing_support::PixelAt(bar, 5, 5), platform::RGB(255, 255, 255));
  // (242, 21) is the bottom-right pixel of the 243 by 22 bar, so the border runs round every edge.
  EXPECT_EQ(testing_support::PixelAt(bar, 242, 21), platform::RGB(127, 127, 127));
}

// Backdrop widths match the canvas widths in Controls(): 52, 26, 54 and 11; both picture buttons
// start unpressed.
TEST_F(PaletteTest, PicturesAreTheCanvasBackdrops) {
  EXPECT_EQ(palette->CvsTrafficLights->Backdrop()->Width(), 52);
  EXPECT_EQ(palette->CvsInfo->Backdrop()->Width(), 26);
  EXPECT_EQ(palette->CvsWindowBoxes->Backdrop()->Width(), 54);
  EXPECT_FALSE(palette->CvsCopy->Backdrop().IsNil());
  EXPECT_FALSE(palette->CvsBackspace->Backdrop().IsNil());
  EXPECT_EQ(palette->CvsClearX->Backdrop()->Width(), 11);
  EXPECT_FALSE(palette->CvsCopy->ClickedButton);
  EXPECT_FALSE(palette->CvsBackspace->ClickedButton);
}

// The arrows are moved to 10 first, so the check shows that the open handler itself sets the
// laid-out left of 304, whatever the current position.
TEST_F(PaletteTest, ArrowsTakeTheirLaidOutLeftWhenTheyOpen) {
  palette->UpDownArrows1->SetLeft(10);
  palette->UpDownArrows1_Open();
  EXPECT_EQ(palette->UpDownArrows1->Left(), 304);
}

}  // namespace
