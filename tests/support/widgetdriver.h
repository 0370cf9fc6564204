#pragma once
// Input for a control as the window system would deliver it, and a look at
// what a control or a paint handler drew. Positions are in the control's
// own coordinates.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/color.h"
#include "platform/framework/control.h"
#include "platform/framework/graphics.h"
#include "platform/framework/listbox.h"

namespace testing_support {

void Press(const platform::Control& control, int x, int y);
void Release(const platform::Control& control, int x, int y);
void Click(const platform::Control& control, int x, int y);
// Two clicks within the desktop's double-click time.
void DoubleClick(const platform::Control& control, int x, int y);
void MoveTo(const platform::Control& control, int x, int y);
// Wheel steps as the desktop counts them: a positive step turns the wheel
// away from the user.
void Wheel(const platform::Control& control, int x, int y, int stepsX, int stepsY);
// The tooltip shown when the pointer rests at the point; empty when none.
std::string TooltipAt(const platform::Control& control, int x, int y);
// A key press to whichever widget takes the keyboard now: text, or the
// Escape key for "\x1b".
void Type(const std::string& key);

// The colour the window shows at a point of the control, which must lie in
// the window's content area.
platform::Color PixelAt(const platform::Control& control, int x, int y);
// The colours the display shows over the whole control, row by row: what
// the frames sent so far drew, where PixelAt draws the window afresh.
std::vector<platform::Color> ShownPixels(const platform::Control& control);
// What the window shows in a cell of a list: whether anything is drawn on
// the cell's background, and whether it reaches the last two pixels of the
// cell's right edge, as a text cut by the edge does.
struct CellInk {
  bool any = false;
  bool atRightEdge = false;
};
CellInk InkOf(const platform::Listbox& list, int row, int column);
// Whether a button's caption is drawn up to the button's right edge, as a
// caption cut by the edge is.
bool CaptionAtRightEdge(const platform::BevelButton& button);
// An installed font family that fontconfig lists without the Latin script;
// empty when there is none.
std::string FamilyWithoutLatin();
// Runs a paint handler on a white surface of the given size and gives the
// colour at its centre.
platform::Color PaintInto(int width, int height, const std::function<void(platform::Graphics&)>& paint);

// A picture's pixels, row by row, as 32-bit ARGB words; and the same for a
// PNG file as the toolkit's own image reader gives it (empty when it cannot).
std::vector<std::uint32_t> PicturePixels(const platform::Picture& picture);
std::vector<std::uint32_t> ToolkitPngPixels(const std::string& path);
// A warning of the toolkit's own, given on the calling thread.
void ToolkitWarning(const std::string& text);

// Lets the event loop run: posted work, timers due, repaints.
void ProcessEvents();

}  // namespace testing_support
