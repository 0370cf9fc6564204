#include "platform/x11/x11input.h"

// Qt before Xlib: Xlib's macros clash with Qt's names.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/x11/keymap.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11press.h"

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
// taken in. Raw events carry no position, and by the time they are taken
// in the pointer may be far from where the button went down. A press or
// release on one of the program's own windows also reaches the toolkit's
// connection as the window's own button event, which carries the pointer's
// position and the same server time: its state takes that position. Any
// other state keeps the pointer's as it is when its event is taken in.
// The toolkit takes in its events only after whatever the program was busy
// with, so a state is given out once the toolkit has taken in every event
// sent before it: the seam then changes a property of a window of its own
// on the toolkit's connection, and the X server's notice of the change
// comes in behind them.
class X11GlobalInput final : public GlobalInput {
 public:
  X11GlobalInput(x11::DisplayPtr display, int xkbEvent, Display* toolkit)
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
    if (toolkit != nullptr && rawKeys_) WatchToolkit(toolkit);
  }

  ~X11GlobalInput() override {
    // The window goes with the toolkit's connection when that closed first.
    if (toolkit_ != nullptr && QCoreApplication::instance() != nullptr) XDestroyWindow(toolkit_, marker_);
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
    const auto end =
        changes_.end() - static_cast<std::ptrdiff_t>(std::min<unsigned long>(latest_ - settled_, changes_.size()));
    const auto count = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(settled_ - std::min(seen, settled_)),
                                                end - changes_.begin());
    std::vector<InputState> states;
    for (auto change = end - count; change != end; ++change) states.push_back(change->state);
    return states;
  }

  unsigned long LatestChange() override { return settled_; }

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

  // The toolkit's button events and the notices of the marker's changes.
  class ToolkitEvents final : public QAbstractNativeEventFilter {
   public:
    explicit ToolkitEvents(X11GlobalInput& input) : input_(input) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
      return input_.TakeToolkitEvent(eventType, message);
    }

   private:
    X11GlobalInput& input_;
  };

  // An unmapped window of the seam's own on the toolkit's connection, whose
  // property changes mark how far the toolkit has taken in its events.
  void WatchToolkit(Display* toolkit) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    toolkit_ = toolkit;
    // Depth and visual from the root (CopyFromParent, 0).
    marker_ = XCreateWindow(toolkit, DefaultRootWindow(toolkit), -1, -1, 1, 1, 0, CopyFromParent, InputOnly, nullptr,
                            CWEventMask, &attributes);
    markerAtom_ = XInternAtom(toolkit, "_TOVALITH_INPUT_MARK", False);
    toolkitEvents_ = std::make_unique<ToolkitEvents>(*this);
    QCoreApplication::instance()->installNativeEventFilter(toolkitEvents_.get());
  }

  // True for the seam's own marker notice, which is nothing to the toolkit.
  bool TakeToolkitEvent(const QByteArray& eventType, void* message) {
    if (const std::optional<x11::PointerButton> button = x11::DeviceButton(eventType, message);
        button && button->event.button == 1) {
      // Its raw event came before it: the server sends that first.
      Update();
      PlaceAt(*button);
      return false;
    }
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
    if (notice->window != marker_ || notice->atom != markerAtom_ || marks_.empty()) return false;
    settled_ = marks_.front();
    marks_.pop_front();
    if (report_) report_(InputEvent::Recorded);
    return true;
  }

  // The states made by the raw event of a button event on the program's
  // own window take the position that event gives.
  void PlaceAt(const x11::PointerButton& button) {
    for (Change& change : changes_) {
      if (change.time == button.event.time && change.state.pointer.buttonDown == button.event.press) {
        change.state.pointer.x = static_cast<int>(std::floor(button.event.rootX));
        change.state.pointer.y = static_cast<int>(std::floor(button.event.rootY));
      }
    }
  }

  // The states taken in since the last mark are given out once the toolkit
  // has taken in every event sent before them; without a toolkit on the
  // server, at once.
  void Mark() {
    if (marked_ == latest_) return;
    marked_ = latest_;
    if (toolkit_ == nullptr) {
      settled_ = latest_;
      return;
    }
    XChangeProperty(toolkit_, marker_, markerAtom_, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XFlush(toolkit_);
    marks_.push_back(latest_);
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
      Mark();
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

  // Keeps the state the events brought when it differs from the last kept;
  // `time`: the server time of the event that brought it.
  void Record(unsigned long time = CurrentTime) {
    const InputState state = Current();
    if (state == recorded_) return;
    recorded_ = state;
    changes_.push_back({state, time});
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
    for (auto change = changes_.end() - static_cast<std::ptrdiff_t>(unplaced_); change != changes_.end(); ++change) {
      change->state.pointer.x = pointer.x;
      change->state.pointer.y = pointer.y;
    }
    unplaced_ = 0;
  }

  void Take(XGenericEventCookie& cookie) {
    Display* dpy = display_.get();
    InputEvent reported = InputEvent::PointerMoved;
    unsigned long time = CurrentTime;
    switch (cookie.evtype) {
      case XI_RawKeyPress:
      case XI_RawKeyRelease:
        if (XGetEventData(dpy, &cookie)) {
          const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
          down_[static_cast<size_t>(raw->detail) & 0xff] = cookie.evtype == XI_RawKeyPress;
          time = raw->time;
          XFreeEventData(dpy, &cookie);
        }
        reported = cookie.evtype == XI_RawKeyPress ? InputEvent::KeyDown : InputEvent::KeyUp;
        break;
      case XI_RawButtonPress:
      case XI_RawButtonRelease:
        if (XGetEventData(dpy, &cookie)) {
          const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
          if (Primary(raw->detail)) primaryDown_ = cookie.evtype == XI_RawButtonPress;
          time = raw->time;
          XFreeEventData(dpy, &cookie);
        }
        reported = cookie.evtype == XI_RawButtonPress ? InputEvent::ButtonDown : InputEvent::ButtonUp;
        break;
      case XI_RawMotion: reported = InputEvent::PointerMoved; break;
      default: return;
    }
    if (reported != InputEvent::PointerMoved) Record(time);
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
  // position and their events' server time, the number of the last one,
  // how many at the end still wait for a position, the number of the last
  // one given out, of the last one marked, and of the last one behind each
  // mark not yet seen.
  struct Change {
    InputState state;
    unsigned long time = CurrentTime;
  };
  static constexpr size_t kChangesKept = 64;
  InputState recorded_;
  std::deque<Change> changes_;
  unsigned long latest_ = 0;
  size_t unplaced_ = 0;
  unsigned long settled_ = 0;
  unsigned long marked_ = 0;
  std::deque<unsigned long> marks_;
  // The toolkit's connection, with the marker window; null without one.
  Display* toolkit_ = nullptr;
  Window marker_ = None;
  Atom markerAtom_ = None;
  std::unique_ptr<ToolkitEvents> toolkitEvents_;
};

}  // namespace

std::unique_ptr<GlobalInput> MakeX11GlobalInput(const char* displayName) {
  int xkbEvent = 0;
  x11::DisplayPtr display = x11::OpenDisplay(displayName, &xkbEvent);
  if (!display) return nullptr;
  // The toolkit's window events say where a press on its windows was made
  // when the toolkit is on the same server.
  Display* toolkit = displayName == nullptr ? QtX11Display() : nullptr;
  return std::make_unique<X11GlobalInput>(std::move(display), xkbEvent, toolkit);
}

bool X11DisplayReachable() { return x11::OpenDisplay(nullptr) != nullptr; }

}  // namespace platform
