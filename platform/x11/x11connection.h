#pragma once
// The end of the program when its X server goes away.
#include <functional>

struct _XDisplay;
struct xcb_connection_t;

namespace platform {

// Qt's own Xlib display; null without an X display.
_XDisplay* QtX11Display();
// The same connection as xcb sees it; null without an X display.
xcb_connection_t* QtXcbConnection();

// From now on, when the connection to the X server breaks, whichever
// connection notices it first (Qt's own or one of the layer's), `lost`
// runs once, and the process then ends with status 1 at once. Neither
// Qt's reaction (exit) nor Xlib's (exit from its I/O error handler) runs:
// their exit handlers would close the layer's connections to the server
// that is gone, whose errors would call exit a second time. `lost` may save
// what it can but must not wait for the display.
void EndWhenX11ServerIsLost(std::function<void()> lost);

// Waits until the X server has handled everything Qt sent it (what Qt drew
// included); nothing without an X display.
void SyncWithX11Server();

// Sends what Qt has queued for the X server (windows shown, for one)
// without waiting for it; nothing without an X display.
void FlushToX11Server();

}  // namespace platform
