/*
 * Checks the small trigger box window: where it opens for each stored corner, its plain frame and
 * "T" title, the white-on-grey T it paints, the hidden child control with its repeating 20 ms
 * timer, and its press and mouse-enter handlers. Each test reaches the one box through
 * WindowTrigger::Instance(). The last test shows that setting a corner moves a box that is already
 * open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/framework/screen.h"
#include "platform/framework/snapshot.h"
#include "platform/framework/timer.h"
#include "shell/module1.h"
#include "tests/support/widgetdriver.h"
#include "tests/trigger/monitor_fixture.h"
#include "trigger/windowtrigger.h"

namespace {

using TriggerBoxTest = MonitorTest;

// One corner string passed to Module1::SetCorner, and whether the box is then expected at the
// right edge rather than the left.
struct CornerCase {
  std::string corner;
  bool right;
};

TEST_F(TriggerBoxTest, OpensAtTheTopOfTheScreenOnTheSideItsOwnRuleNames) {
  // The setter knows only "Right"; the box's own rule only "left" and empty.
  const std::vector<CornerCase> cases = {
      {"", false}, {"left", false}, {"Left", false}, {"lEFT", false},
      {"Right", true}, {"right", true}, {"Top", true}, {"lefty", true},
  };
  // With this screen a right-side box is expected at 40 + 900 - 11 = 929 and a left-side one at
  // 40.
  platform::OverrideScreen(platform::ScreenInfo{0, 0, 1000, 700, 40, 25, 900, 675});
  for (const CornerCase& c : cases) {
    SCOPED_TRACE("corner \"" + c.corner + "\"");
    Module1::SetCorner(c.corner);
    // Closing first means each case checks a box opened after its own corner was set.
    WindowTrigger::Instance()->Close();
    const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
    EXPECT_EQ(box->Left(), c.right ? 40 + 900 - 11 : 40);
    EXPECT_EQ(box->Top(), 0) << "over the menu bar, not at the available top";
    EXPECT_EQ(box->Width(), 11);
    EXPECT_EQ(box->Height(), 11);
    EXPECT_TRUE(box->Visible());
  }
}

TEST_F(TriggerBoxTest, IsAPlainBoxTitledT) {
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  EXPECT_EQ(box->Frame(), platform::WindowFrame::PlainBox);
  EXPECT_EQ(box->Title(), "T");
}

TEST_F(TriggerBoxTest, ShowsAWhiteTOnDarkGreyWithItsBaselineBelowTheAscent) {
  const platform::Snapshot shot(*WindowTrigger::Instance());
  ASSERT_EQ(shot.Width(), 11);
  ASSERT_EQ(shot.Height(), 11);
  const platform::Color grey = platform::RGB(76, 76, 76);
  // The grey check below keeps every pixel's channels equal, so the red channel alone tells white
  // from grey.
  auto white = [&](int x, int y) { return shot.Pixel(x, y).red >= 0xd0; };
  int top = -1;
  int bottom = -1;
  int widestRow = 0;
  int tallestColumn = 0;
  for (int y = 0; y < 11; ++y) {
    int row = 0;
    for (int x = 0; x < 11; ++x) {
      const platform::Color c = shot.Pixel(x, y);
      EXPECT_TRUE(c.red == c.green && c.green == c.blue) << x << "," << y;
      // Columns 0 and 1 must stay plain background, so the T never touches the left edge.
      if (x < 2) {
        EXPECT_EQ(c, grey) << "nothing left of x 2: " << x << "," << y;
      }
      if (white(x, y)) ++row;
    }
    // top and bottom keep the first and last rows that hold any white pixel.
    if (row > 0 && top < 0) top = y;
    if (row > 0) bottom = y;
    widestRow = std::max(widestRow, row);
  }
  for (int x = 0; x < 11; ++x) {
    int column = 0;
    for (int y = 0; y < 11; ++y) column += white(x, y) ? 1 : 0;
    tallestColumn = std::max(tallestColumn, column);
  }
  EXPECT_EQ(shot.Pixel(10, 0), grey);
  EXPECT_EQ(shot.Pixel(10, 10), grey);
  EXPECT_GE(widestRow, 4) << "the T's bar";
  EXPECT_GE(tallestColumn, 4) << "the T's stem";
  double ascent = 0;
  // Measures the ascent of bold size-9 text on an off-screen 11 by 11 surface. For example, an
  // ascent of 8.6 gives int(9.6) - 1 = 8 as the expected bottom row, and an ascent of 11 is capped
  // to row 10.
  testing_support::PaintInto(11, 11, [&](platform::Graphics& g) {
    g.SetBold(true);
    g.SetTextSize(9);
    ascent = g.TextAscent();
  });
  // The stem stands on the baseline, or runs to the box's last row where
  // the baseline lies below it.
  EXPECT_EQ(bottom, std::min(10, static_cast<int>(ascent + 1) - 1));
  // Row 0 holds no white, so the T's bar sits below the box's top edge.
  EXPECT_GT(top, 0);
}

TEST_F(TriggerBoxTest, CarriesItsControlOutOfSightWithAnIdle20MsTimer) {
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  ASSERT_TRUE(box->GetKeyState1);
  EXPECT_EQ(box->GetKeyState1->Left(), 55);
  EXPECT_EQ(box->GetKeyState1->Top(), -30);
  EXPECT_EQ(box->GetKeyState1->Width(), 44);
  EXPECT_EQ(box->GetKeyState1->Height(), 41);
  // The control starts at x 55, while the box is only 11 wide.
  EXPECT_GE(box->GetKeyState1->Left(), box->Width()) << "wholly right of the box";
  ASSERT_TRUE(box->GetKeyState1->TimerMonitorMouse);
  EXPECT_EQ(box->GetKeyState1->TimerMonitorMouse->Period(), 20);
  EXPECT_EQ(box->GetKeyState1->TimerMonitorMouse->Mode(), platform::Timer::kModeMultiple);
}

TEST_F(TriggerBoxTest, PlainPressIsLeftToTheMonitor) {
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  // A false return with an empty log and a visible palette shows the handler did nothing itself.
  EXPECT_FALSE(box->Event_MouseDown(3, 3));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(app.MainWindow->Visible());
}

TEST_F(TriggerBoxTest, MouseEnterTakesTheFrontWindowFromTheHook) {
  Module1::FrontHandle = 77;
  WindowTrigger::Instance()->Event_MouseEnter();
  EXPECT_EQ(Module1::FrontHandle, 0);
}

TEST_F(TriggerBoxTest, AStoredCornerMovesTheBoxThatOpenedOnTheLeft) {
  // The box opens before the palette restores the corner.
  const platform::Ref<WindowTrigger> box = WindowTrigger::Instance();
  EXPECT_EQ(box->Left(), 0);
  Module1::SetCorner("Right");
  EXPECT_EQ(box->Left(), 889);
  EXPECT_EQ(box->Top(), 0);
  // The box stays visible after the palette is hidden.
  app.MainWindow->SetVisible(false);
  EXPECT_TRUE(box->Visible()) << "hiding the palette never touches the box";
}

}  // namespace
