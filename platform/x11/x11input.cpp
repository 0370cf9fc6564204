#include "platform/x11/x11input.h"

#include <X11/extensions/XInput2.h>

#include <array>

#include "platform/x11/keymap.h"

namespace platform {
namespace {

using x11::KeycodeSet;

// Pointer queries go to the server each time: one XQueryPointer round trip
// gives position and buttons. Key state is asked for several times in every
// poll, 200 polls a second, so it comes from a cache of the keys held down,
// fed by the raw key events of XInput 2 and read without a round trip. Raw
// events reach the root window whoever holds a keyboard grab from XInput 2.1
// on; a server without them is asked for its keymap on every query.
class X11GlobalInput final : public GlobalInput {
 public:
  X11GlobalInput(x11::DisplayPtr display, int xkbEvent)
      : display_(std::move(display)), root_(DefaultRootWindow(display_.get())), xkbEvent_(xkbEvent) {
    Display* dpy = display_.get();
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (XQueryExtension(dpy, "XInputExtension", &xiOpcode_, &event, &error) &&
        XIQueryVersion(dpy, &major, &minor) == Success && (major > 2 || minor >= 1)) {
      std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
      XISetMask(bits.data(), XI_RawKeyPress);
      XISetMask(bits.data(), XI_RawKeyRelease);
      XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
      rawKeys_ = XISelectEvents(dpy, root_, &mask, 1) == Success;
    }
    const unsigned long keymapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(dpy, XkbUseCoreKbd, keymapEvents, keymapEvents);
    ReadKeymap();
    // Raw events are selected before the keys down are read, so no press
    // falls between the two; events already under way when the keys are
    // read only repeat what they show.
    ReadKeysDown();
  }

  PointerState Pointer() override {
    Window root = None;
    Window child = None;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    XQueryPointer(display_.get(), root_, &root, &child, &rootX, &rootY, &x, &y, &buttons);
    return {rootX, rootY, (buttons & Button1Mask) != 0};
  }

  bool KeyDown(Key key) override {
    Update();
    return (down_ & keys_[static_cast<size_t>(key)]).any();
  }

  bool ModifierDown(Modifier modifier) override {
    Update();
    return (down_ & modifiers_[static_cast<size_t>(modifier)]).any();
  }

 private:
  // Takes in what the server has sent without waiting for more; with
  // nothing pending this costs no round trip.
  void Update() {
    Display* dpy = display_.get();
    bool keymapChanged = false;
    while (XPending(dpy) > 0) {
      XEvent event;
      XNextEvent(dpy, &event);
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type == GenericEvent && cookie.extension == xiOpcode_) {
        if (XGetEventData(dpy, &cookie)) {
          const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
          down_[static_cast<size_t>(raw->detail) & 0xff] = cookie.evtype == XI_RawKeyPress;
          XFreeEventData(dpy, &cookie);
        }
      } else if (event.type == xkbEvent_) {
        keymapChanged = true;
      }
    }
    if (keymapChanged) {
      ReadKeymap();
      ReadKeysDown();
    } else if (!rawKeys_) {
      ReadKeysDown();
    }
  }

  void ReadKeymap() {
    const x11::Keymap keymap(display_.get());
    for (Key key : {Key::Escape, Key::KeypadDivide, Key::V}) {
      keys_[static_cast<size_t>(key)] = keymap.Carrying(x11::KeySyms(key));
    }
    for (Modifier modifier : {Modifier::Option, Modifier::Control, Modifier::Command, Modifier::Shift}) {
      modifiers_[static_cast<size_t>(modifier)] = keymap.Carrying(x11::KeySyms(modifier));
    }
  }

  void ReadKeysDown() {
    char bits[32];
    XQueryKeymap(display_.get(), bits);
    for (size_t code = 0; code < down_.size(); ++code) {
      down_[code] = (static_cast<unsigned char>(bits[code / 8]) >> (code % 8)) & 1;
    }
  }

  x11::DisplayPtr display_;
  Window root_;
  int xkbEvent_;
  int xiOpcode_ = -1;
  bool rawKeys_ = false;
  KeycodeSet down_;
  std::array<KeycodeSet, 3> keys_;
  std::array<KeycodeSet, 4> modifiers_;
};

}  // namespace

std::unique_ptr<GlobalInput> MakeX11GlobalInput(const char* displayName) {
  int xkbEvent = 0;
  x11::DisplayPtr display = x11::OpenDisplay(displayName, &xkbEvent);
  if (!display) return nullptr;
  return std::make_unique<X11GlobalInput>(std::move(display), xkbEvent);
}

bool X11DisplayReachable() { return x11::OpenDisplay(nullptr) != nullptr; }

}  // namespace platform
