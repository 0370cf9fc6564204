#pragma once
// Window-manager hints that the toolkit has no flag for. They are set on a
// top-level window of the toolkit's own display connection before the
// toolkit maps it; without an X display they do nothing.
class QWidget;

namespace platform::x11 {

// Asks for a window that the user may move and close, and nothing else: one
// close button on its title bar, no minimise, maximise or full screen. The
// size stays fixed through the size hints the toolkit sets for a window of
// fixed size.
void SetCloseOnlyHints(QWidget& window);

// Keeps a window out of taskbars and pagers. A window manager forgets the
// states of a window it no longer shows: they are asked for again each time
// the window is about to be shown.
void SetSkipTaskbarHints(QWidget& window);

}  // namespace platform::x11
