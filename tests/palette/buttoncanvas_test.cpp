// The picture button: its overlay while pressed, and Action only for a
// release strictly inside.
#include <gtest/gtest.h>

#include <vector>

#include "palette/buttoncanvas.h"
#include "tests/palette/palette_fixture.h"
#include "tests/support/widgetdriver.h"

namespace {

// Checks the picture button behind CvsCopy. A press sets ClickedButton whatever the instance's
// MouseDown answers. A release clears it and calls Action only when it lies strictly inside the
// bounds, and the instance sees MouseUp before Action. While pressed, painting darkens what the
// instance drew. The fixture replaces Action, MouseDown and MouseUp with recorders that count
// actions and log event names in order.
class ButtonCanvasTest : public PaletteTest {
 protected:
  ButtonCanvasTest() {
    button().Action = [this] { ++actions; };
    button().MouseDown = [this](int, int) {
      events.push_back("MouseDown");
      return false;
    };
    button().MouseUp = [this](int, int) { events.push_back("MouseUp"); };
  }
  ButtonCanvas& button() { return *palette->CvsCopy; }
  int actions = 0;
  std::vector<std::string> events;
};

TEST_F(ButtonCanvasTest, APressShowsTheOverlayWhateverTheInstanceAnswers) {
  // Event_MouseDown returns true even though the instance's MouseDown returned false.
  EXPECT_TRUE(button().Event_MouseDown(5, 5));
  EXPECT_TRUE(button().ClickedButton);
  EXPECT_EQ(events, std::vector<std::string>{"MouseDown"});
}

TEST_F(ButtonCanvasTest, ActionOnlyForAReleaseStrictlyInside) {
  const int w = button().Width();
  const int h = button().Height();
  struct Case {
    int x, y;
    bool action;
  };
  // Inside means 0 < x < w and 0 < y < h. The edges 0, w and h are outside, while 1 and w-1, h-1
  // are in.
  const std::vector<Case> cases = {{1, 1, true},      {w - 1, h - 1, true}, {0, 0, false},  {0, 5, false},
                                   {5, 0, false},     {w, 5, false},        {5, h, false},  {-10, 5, false},
                                   {5, h + 30, false}};
  for (const Case& c : cases) {
    actions = 0;
    button().Event_MouseDown(5, 5);
    button().Event_MouseUp(c.x, c.y);
    EXPECT_EQ(actions, c.action ? 1 : 0) << c.x << "," << c.y;
    // Every release clears ClickedButton, inside or not.
    EXPECT_FALSE(button().ClickedButton) << c.x << "," << c.y;
  }
}

TEST_F(ButtonCanvasTest, TheInstanceSeesTheReleaseBeforeAction) {
  button().Action = [this] { events.push_back("Action"); };
  button().Event_MouseDown(5, 5);
  button().Event_MouseUp(5, 5);
  EXPECT_EQ(events, (std::vector<std::string>{"MouseDown", "MouseUp", "Action"}));
}

TEST_F(ButtonCanvasTest, TheOverlayDarkensWhatTheInstancePaintedByAQuarter) {
  const auto paint = [&] {
    return testing_support::PaintInto(20, 20, [&](platform::Graphics& g) { button().Event_Paint(g); });
  };
  EXPECT_EQ(paint(), platform::RGB(255, 255, 255));
  button().ClickedButton = true;
  const platform::Color pressed = paint();
  // White at 255 darkened by a quarter gives about 191, with all three channels kept equal.
  EXPECT_NEAR(pressed.red, 191, 2);
  EXPECT_EQ(pressed.red, pressed.green);
  EXPECT_EQ(pressed.red, pressed.blue);
}

TEST_F(ButtonCanvasTest, PressedThroughTheWindowSystemItDarkensAndItsReleaseActs) {
  palette->SetHeight(717);  // the keys-typed bar shows whole
  const platform::Color normal = testing_support::PixelAt(button(), 20, 11);
  testing_support::Press(button(), 20, 11);
  const platform::Color pressed = testing_support::PixelAt(button(), 20, 11);
  EXPECT_LT(pressed.red + pressed.green + pressed.blue, normal.red + normal.green + normal.blue);
  testing_support::Release(button(), 20, 11);
  EXPECT_EQ(actions, 1);
  // After the release, the pixel returns to its unpressed colour.
  EXPECT_EQ(testing_support::PixelAt(button(), 20, 11), normal);
}

}  // namespace
