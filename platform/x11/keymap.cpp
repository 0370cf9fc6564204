/*
 * Keys and modifiers are mapped to their keysym lists here, and a display is opened with the
 * keyboard extension. Keymap reads the server's keyboard description once, and each of its queries
 * scans the keycodes from min_key_code to max_key_code in that snapshot.
 */
#include "platform/x11/keymap.h"

#include <X11/keysym.h>

#include <array>

namespace platform::x11 {
namespace {

constexpr std::array<KeySym, 1> kEscape{XK_Escape};
constexpr std::array<KeySym, 1> kKeypadDivide{XK_KP_Divide};
constexpr std::array<KeySym, 2> kV{XK_v, XK_V};
constexpr std::array<KeySym, 2> kAlt{XK_Alt_L, XK_Alt_R};
constexpr std::array<KeySym, 2> kControl{XK_Control_L, XK_Control_R};
constexpr std::array<KeySym, 2> kSuper{XK_Super_L, XK_Super_R};
constexpr std::array<KeySym, 2> kShift{XK_Shift_L, XK_Shift_R};

}  // namespace

DisplayPtr OpenDisplay(const char* name, int* xkbEventBase) {
  DisplayPtr display(XOpenDisplay(name));
  if (!display) return nullptr;
  int opcode = 0;
  int event = 0;
  int error = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  // Returning null here destroys the connection through DisplayCloser, so a display without the
  // extension is closed.
  if (!XkbQueryExtension(display.get(), &opcode, &event, &error, &major, &minor)) return nullptr;
  if (xkbEventBase != nullptr) *xkbEventBase = event;
  return display;
}

std::span<const KeySym> KeySyms(Key key) {
  switch (key) {
    case Key::Escape: return kEscape;
    case Key::KeypadDivide: return kKeypadDivide;
    case Key::V: return kV;
  }
  // A value outside the enumerators gets an empty list.
  return {};
}

std::span<const KeySym> KeySyms(Modifier modifier) {
  switch (modifier) {
    case Modifier::Option: return kAlt;
    case Modifier::Control: return kControl;
    case Modifier::Command: return kSuper;
    case Modifier::Shift: return kShift;
  }
  return {};
}

int CurrentGroup(Display* display) {
  XkbStateRec state{};
  // If the state cannot be read, the first group, 0, is used.
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return 0;
  return state.group;
}

// Key types give the group widths, syms the symbols, and the modifier map serves Spare. When the
// read fails, desc_ is null and every query answers with nothing.
Keymap::Keymap(Display* display)
    : desc_(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd)) {}

KeycodeSet Keymap::Carrying(std::span<const KeySym> keysyms) const {
  KeycodeSet codes;
  if (!desc_) return codes;
  XkbDescPtr xkb = desc_.get();
  for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
    for (int group = 0; group < XkbKeyNumGroups(xkb, code); ++group) {
      for (int level = 0; level < XkbKeyGroupWidth(xkb, code, group); ++level) {
        for (KeySym keysym : keysyms) {
          // A key that carries several of the keysyms, or one keysym at several levels, is set
          // once.
          if (XkbKeySymEntry(xkb, code, level, group) == keysym) codes.set(code);
        }
      }
    }
  }
  return codes;
}

KeyCode Keymap::Unshifted(KeySym keysym, int group) const {
  if (!desc_) return 0;
  XkbDescPtr xkb = desc_.get();
  for (int code = xkb->min_key_code; code <= xkb->max_key_code; ++code) {
    const int groups = XkbKeyNumGroups(xkb, code);
    if (groups == 0) continue;
    // A key with fewer groups than the keyboard's group brings it into range
    // the way the server does.
    int keyGroup = group;
    if (keyGroup >= groups) {
      const unsigned char info = XkbKeyGroupInfo(xkb, code);
      const int redirect = XkbOutOfRangeGroupNumber(info);
      switch (XkbOutOfRangeGroupAction(info)) {
        case XkbClampIntoRange: keyGroup = groups - 1; break;
        // For example, with 2 groups and group 3: clamping gives 1, redirecting gives the stored
        // group or 0 when that is out of range, and wrapping gives 3 % 2 = 1.
        case XkbRedirectIntoRange: keyGroup = redirect < groups ? redirect : 0; break;
        default: keyGroup %= groups; break;
      }
    }
    // Level 0 is the one with no modifier held; the lowest matching keycode is returned.
    if (XkbKeySymEntry(xkb, code, 0, keyGroup) == keysym) return static_cast<KeyCode>(code);
  }
  return 0;
}

KeyCode Keymap::Spare() const {
  if (!desc_) return 0;
  XkbDescPtr xkb = desc_.get();
  // Scanning downward returns the highest free keycode; a nonzero modmap entry means the key is
  // bound to a modifier.
  for (int code = xkb->max_key_code; code >= xkb->min_key_code; --code) {
    if (xkb->map->modmap[code] != 0) continue;
    const KeySym* syms = XkbKeySymsPtr(xkb, code);
    bool empty = true;
    // A keycode with no symbols at all counts as empty.
    for (int i = 0; i < XkbKeyNumSyms(xkb, code); ++i) empty = empty && syms[i] == NoSymbol;
    if (empty) return static_cast<KeyCode>(code);
  }
  return 0;
}

}  // namespace platform::x11
