// The first call of each paging method in a run only hides the overlay
// lists; its own program, so that no other test has paged before.
#include <gtest/gtest.h>

#include "tests/palette/palette_fixture.h"

namespace {

class FirstPagingTest : public PaletteTest {
 protected:
  FirstPagingTest() : PaletteTest(false) {}
};

TEST_F(FirstPagingTest, FirstUpAndFirstDownOnlyHideTheListsThenTheNextCallsPage) {
  palette->Currentpointer = 100;
  palette->LbxCharts->SetVisible(true);
  palette->LbxFonts->SetVisible(true);
  palette->Up(0);
  EXPECT_FALSE(palette->LbxCharts->Visible());
  EXPECT_FALSE(palette->LbxFonts->Visible());
  EXPECT_EQ(palette->Currentpointer, 100);
  palette->LbxFonts->SetVisible(true);
  palette->Down(0);
  EXPECT_FALSE(palette->LbxFonts->Visible());
  EXPECT_EQ(palette->Currentpointer, 100);
  EXPECT_EQ(palette->TimerFillListBox->Mode(), platform::Timer::kModeOff);

  Wait(4);
  palette->Up(0);
  EXPECT_EQ(palette->Currentpointer, 100);
  Wait(1);
  palette->Up(0);
  EXPECT_EQ(palette->Currentpointer, 108);
  palette->Down(0);
  EXPECT_EQ(palette->Currentpointer, 100);
}

}  // namespace
