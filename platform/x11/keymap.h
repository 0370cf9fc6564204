#pragma once
// Shared by the X11 seams, and included by nothing outside platform/x11: the
// display connection and the keyboard map as the server holds it.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <bitset>
#include <memory>
#include <span>

#include "platform/framework/input.h"

namespace platform::x11 {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Connects to the named display, the one in DISPLAY when the name is null,
// and starts the keyboard extension on the connection, giving the number of
// its events when asked. Null when either fails.
DisplayPtr OpenDisplay(const char* name, int* xkbEventBase = nullptr);

using KeycodeSet = std::bitset<256>;

// The keysyms a key or a modifier is known by, the one to type first.
std::span<const KeySym> KeySyms(Key key);
std::span<const KeySym> KeySyms(Modifier modifier);

// The group the keyboard is in now: one round trip.
int CurrentGroup(Display* display);

// A snapshot of the keyboard map: every group and level of every keycode,
// read in one round trip.
class Keymap {
 public:
  explicit Keymap(Display* display);

  // The keycodes that carry any of the keysyms in any group at any level.
  KeycodeSet Carrying(std::span<const KeySym> keysyms) const;
  // A keycode that gives the keysym with no modifier held while the keyboard
  // is in the group; 0 when there is none.
  KeyCode Unshifted(KeySym keysym, int group) const;
  // A keycode that carries no symbol and no modifier, free to be bound for a
  // moment; 0 when there is none.
  KeyCode Spare() const;

 private:
  struct Free {
    void operator()(XkbDescPtr desc) const { XkbFreeKeyboard(desc, 0, True); }
  };
  std::unique_ptr<XkbDescRec, Free> desc_;
};

}  // namespace platform::x11
