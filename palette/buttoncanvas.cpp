#include "palette/buttoncanvas.h"

#include "platform/framework/color.h"

namespace {
// Black at a quarter of full strength.
constexpr platform::Color kPressedOverlay = platform::ColorFromValue(0xC0000000);
}  // namespace

ButtonCanvas::ButtonCanvas(platform::Window& owner, std::string name) : platform::Canvas(owner, std::move(name)) {}

bool ButtonCanvas::Event_MouseDown(int x, int y) {
  // The instance cannot refuse the press.
  if (MouseDown) MouseDown(x, y);
  ClickedButton = true;
  Invalidate();
  return true;
}

void ButtonCanvas::Event_MouseUp(int x, int y) {
  if (MouseUp) MouseUp(x, y);
  // The first column and row and the right and bottom edges are outside.
  if (0 < x && x < Width() && 0 < y && y < Height() && Action) Action();
  ClickedButton = false;
  Invalidate();
}

void ButtonCanvas::Event_Paint(platform::Graphics& g) {
  if (Paint) Paint(g);
  if (ClickedButton) {
    g.SetForeColor(kPressedOverlay);
    g.FillRect(0, 0, g.Width(), g.Height());
  }
}
