#pragma once
// Window-manager hints that the toolkit has no flag for. They are set on a
// top-level window through the toolkit's own display connection, so they
// reach the server before the toolkit maps the window.
struct _XDisplay;

namespace platform::x11 {

// Asks for a window that the user may move and close, and nothing else: no
// minimise, maximise or full screen. The size stays fixed through the size
// hints the toolkit sets for a window of fixed size.
void SetCloseOnlyHints(_XDisplay* display, unsigned long window);

}  // namespace platform::x11
