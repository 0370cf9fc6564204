#include "platform/x11/x11input.h"

// Qt before Xlib: Xlib's macros clash with Qt's names.
#include <QSocketNotifier>

#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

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
//
// The raw button and key events also make a record of the states the input
// went through. They wait in the connection while the program is busy, so
// a press and release made meanwhile are still told apart when they are
// taken in; raw events carry no position, so each state gets the pointer's
// as it is when its event is taken in.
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
      rawKeys_ = SelectRawEvents({XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease});
    }
    const unsigned long keymapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(dpy, XkbUseCoreKbd, keymapEvents, keymapEvents);
    ReadKeymap();
    ReadButtonMap();
    // Raw events are selected before the keys down are read, so no press
    // falls between the two; events already under way when the keys are
    // read only repeat what they show.
    ReadKeysDown();
    primaryDown_ = QueryPointer().buttonDown;
    // The state at the start is no change.
    recorded_ = Current();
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
    const PointerState pointer = QueryPointer();
    // Events that came with the reply wait in Xlib's queue, where the
    // connection's notifier does not see them.
    if (report_) Update();
    return pointer;
  }

  std::vector<InputState> ChangesAfter(unsigned long seen) override {
    Update();
    const unsigned long count = std::min<unsigned long>(latest_ - std::min(seen, latest_), changes_.size());
    return {changes_.end() - static_cast<std::ptrdiff_t>(count), changes_.end()};
  }

  unsigned long LatestChange() override { return latest_; }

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
        } else if (event.type == MappingNotify && event.xmapping.request == MappingPointer) {
          ReadButtonMap();
        }
      }
      if (keymapChanged) {
        ReadKeymap();
        ReadKeysDown();
        Record();
        continue;  // the round trips may have brought more events
      }
      if (unplaced_ > 0) {
        Place();
        continue;  // so may the pointer's query
      }
      if (!rawKeys_) ReadKeysDown();
      return;
    }
  }

  // The button and keys as the events taken in so far leave them.
  InputState Current() const {
    InputState state;
    state.pointer.buttonDown = primaryDown_;
    for (size_t key = 0; key < keys_.size(); ++key) state.keys[key] = (down_ & keys_[key]).any();
    for (size_t modifier = 0; modifier < modifiers_.size(); ++modifier) {
      state.modifiers[modifier] = (down_ & modifiers_[modifier]).any();
    }
    return state;
  }

  // Keeps the state the events brought when it differs from the last kept.
  void Record() {
    const InputState state = Current();
    if (state == recorded_) return;
    recorded_ = state;
    changes_.push_back(state);
    if (changes_.size() > kChangesKept) changes_.pop_front();
    ++latest_;
    unplaced_ = std::min(unplaced_ + 1, changes_.size());
  }

  // One round trip; the events that come with the reply are left queued.
  PointerState QueryPointer() {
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

  // The states taken in since the last query get the pointer's position.
  void Place() {
    const PointerState pointer = QueryPointer();
    for (auto state = changes_.end() - static_cast<std::ptrdiff_t>(unplaced_); state != changes_.end(); ++state) {
      state->pointer.x = pointer.x;
      state->pointer.y = pointer.y;
    }
    unplaced_ = 0;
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
      case XI_RawButtonPress:
      case XI_RawButtonRelease:
        if (XGetEventData(dpy, &cookie)) {
          const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
          if (Primary(raw->detail)) primaryDown_ = cookie.evtype == XI_RawButtonPress;
          XFreeEventData(dpy, &cookie);
        }
        reported = cookie.evtype == XI_RawButtonPress ? InputEvent::ButtonDown : InputEvent::ButtonUp;
        break;
      case XI_RawMotion: reported = InputEvent::PointerMoved; break;
      default: return;
    }
    if (reported != InputEvent::PointerMoved) Record();
    if (report_) report_(reported);
  }

  // Raw events give a device's own button, before the pointer's map.
  bool Primary(int button) const {
    return button >= 1 && static_cast<size_t>(button) <= buttonMap_.size() && buttonMap_[button - 1] == 1;
  }

  void ReadButtonMap() {
    std::array<unsigned char, 256> map{};
    const int count = XGetPointerMapping(display_.get(), map.data(), static_cast<int>(map.size()));
    buttonMap_.assign(map.begin(), map.begin() + std::clamp(count, 0, static_cast<int>(map.size())));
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
  // The logical button of each device button, from the first on.
  std::vector<unsigned char> buttonMap_;
  bool primaryDown_ = false;
  // The record of states: the last kept, the latest few with the pointer's
  // position, the number of the last one, and how many at the end still
  // wait for a position.
  static constexpr size_t kChangesKept = 64;
  InputState recorded_;
  std::deque<InputState> changes_;
  unsigned long latest_ = 0;
  size_t unplaced_ = 0;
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
