#include "platform/x11/x11input.h"

// Qt before Xlib: Xlib's macros clash with Qt's names.
#include <QSocketNotifier>

#include <X11/extensions/XInput2.h>

#include <array>
#include <functional>
#include <utility>

#include "platform/x11/keymap.h"

namespace platform {
namespace {

using x11::KeycodeSet;

// Pointer queries go to the server each time: one XQueryPointer round trip
// gives position and buttons. Key state is asked for several times in every
// poll, 200 polls a second, so it comes from a cache of the keys held down,
// fed by the raw key events of XInput 2 and read without a round trip. Raw
// events reach the root window whoever holds a keyboard grab from XInput 2.1
// on; a server without them is asked for its keymap on every query, and
// reports no input. Reporting adds the raw button and motion events; they
// come whenever a device moves or is pressed, wherever the pointer is, but
// not for a pointer moved by a program (a warp).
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
      rawKeys_ = SelectRawEvents({XI_RawKeyPress, XI_RawKeyRelease});
    }
    const unsigned long keymapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(dpy, XkbUseCoreKbd, keymapEvents, keymapEvents);
    ReadKeymap();
    // Raw events are selected before the keys down are read, so no press
    // falls between the two; events already under way when the keys are
    // read only repeat what they show.
    ReadKeysDown();
  }

  bool Report(std::function<void(InputEvent)> report) override {
    if (!rawKeys_ || !SelectRawEvents({XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease,
                                       XI_RawMotion})) {
      return false;
    }
    report_ = std::move(report);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_.get()), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Update(); });
    // Whatever came before the notifier watched the connection.
    Update();
    return true;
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
    // Events that came with the reply wait in Xlib's queue, where the
    // connection's notifier does not see them.
    if (report_) Update();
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
  bool SelectRawEvents(std::initializer_list<int> events) {
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    for (int event : events) XISetMask(bits.data(), event);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    return XISelectEvents(display_.get(), root_, &mask, 1) == Success;
  }

  // Takes in what the server has sent without waiting for more; with
  // nothing pending this costs no round trip.
  void Update() {
    Display* dpy = display_.get();
    for (;;) {
      bool keymapChanged = false;
      while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type == GenericEvent && cookie.extension == xiOpcode_) {
          Take(cookie);
        } else if (event.type == xkbEvent_) {
          keymapChanged = true;
        }
      }
      if (keymapChanged) {
        ReadKeymap();
        ReadKeysDown();
        continue;  // the round trips may have brought more events
      }
      if (!rawKeys_) ReadKeysDown();
      return;
    }
  }

  void Take(XGenericEventCookie& cookie) {
    Display* dpy = display_.get();
    InputEvent reported = InputEvent::PointerMoved;
    switch (cookie.evtype) {
      case XI_RawKeyPress:
      case XI_RawKeyRelease:
        if (XGetEventData(dpy, &cookie)) {
          const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
          down_[static_cast<size_t>(raw->detail) & 0xff] = cookie.evtype == XI_RawKeyPress;
          XFreeEventData(dpy, &cookie);
        }
        reported = cookie.evtype == XI_RawKeyPress ? InputEvent::KeyDown : InputEvent::KeyUp;
        break;
      case XI_RawButtonPress: reported = InputEvent::ButtonDown; break;
      case XI_RawButtonRelease: reported = InputEvent::ButtonUp; break;
      case XI_RawMotion: reported = InputEvent::PointerMoved; break;
      default: return;
    }
    if (report_) report_(reported);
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
  std::function<void(InputEvent)> report_;
  std::unique_ptr<QSocketNotifier> notifier_;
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
