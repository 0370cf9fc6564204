#pragma once
// The help tooltip shown by code, beside the controls' own help tags.
#include <string>

namespace platform::Tooltip {

// Shows the text with its top-left corner at x, y, counted from the
// top-left corner of the control under the pointer (of the screen when
// the pointer is over none of ours). An auto-hiding tooltip goes away by
// itself after a while.
void Show(const std::string& text, int x, int y, bool autoHide);
void Hide();
// The text shown now; empty while no tooltip is shown.
std::string ShownText();

}  // namespace platform::Tooltip
