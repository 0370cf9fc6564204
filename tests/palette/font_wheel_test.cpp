// The font list's wheel throttle keeps its time for the whole run; its own
// program, so that no other test has turned the wheel over the list before.
#include <gtest/gtest.h>

#include "tests/palette/palette_fixture.h"
#include "tests/support/widgetdriver.h"

namespace {

using FontWheelTest = PaletteTest;

TEST_F(FontWheelTest, FirstWheelEventOnlyStartsTheCountThenOneStepPerFiveTicksScrolls) {
  platform::Listbox& fonts = *palette->LbxFonts;
  palette->FontButton_Action();
  ASSERT_TRUE(fonts.Visible());
  ASSERT_GT(fonts.ListCount(), 40) << "the list needs fonts enough to scroll";
  fonts.SetScrollPosition(10);
  // Towards the user: towards the later rows.
  const auto turn = [&] { testing_support::Wheel(fonts, 50, 50, 0, -1); };

  Wait(1000);
  turn();
  EXPECT_EQ(fonts.ScrollPosition(), 10);
  Wait(4);
  turn();
  EXPECT_EQ(fonts.ScrollPosition(), 10);
  Wait(1);
  turn();
  EXPECT_EQ(fonts.ScrollPosition(), 11);
  // A let-through event restarts the count.
  turn();
  EXPECT_EQ(fonts.ScrollPosition(), 11);
  Wait(5);
  EXPECT_FALSE(palette->LbxFonts_MouseWheel(50, 50, 0, 1));
  Wait(3);
  EXPECT_TRUE(palette->LbxFonts_MouseWheel(50, 50, 0, 1));
}

}  // namespace
