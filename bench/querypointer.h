#pragma once
// The naive pollers' pointer read: one XQueryPointer round trip.
#include <X11/Xlib.h>

inline unsigned int QueryPointerButtons(Display* display, Window root) {
  Window rootReturn = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int buttons = 0;
  XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &x, &y, &buttons);
  return buttons;
}
