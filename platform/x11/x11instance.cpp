#include "platform/x11/x11instance.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include "platform/x11/keymap.h"

namespace platform {
namespace {

// A window that goes between two requests makes the X server answer with an
// error, which by default ends the program: while a trap is set, errors on
// its connection are counted instead.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    trapped = display_;
    errors = 0;
    previous = XSetErrorHandler(OnError);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous);
    trapped = nullptr;
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  bool Failed() {
    XSync(display_, False);
    return errors > 0;
  }

 private:
  static int OnError(Display* display, XErrorEvent* error) {
    if (display == trapped) {
      ++errors;
      return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
  }

  static inline Display* trapped = nullptr;
  static inline int errors = 0;
  static inline XErrorHandler previous = nullptr;
  Display* display_;
};

}  // namespace

struct X11InstanceSelection::Impl {
  x11::DisplayPtr display;
  Atom selection = None;
  Atom address = None;
  Atom utf8 = None;
  Window own = None;
  // The owner the last TryTake found.
  Window owner = None;
  bool held = false;

  // The X server's time now, as the selection's conventions ask for in
  // place of CurrentTime: the time of a change to a property of our own.
  Time ServerTime() {
    XChangeProperty(display.get(), own, selection, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display.get(), own, PropertyChangeMask, &event);
    return event.xproperty.time;
  }

  // Tells the clients that wait for the selection's owner, as the
  // conventions for a manager selection ask.
  void Announce(Time time) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(display.get());
    event.xclient.message_type = XInternAtom(display.get(), "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(time);
    event.xclient.data.l[1] = static_cast<long>(selection);
    event.xclient.data.l[2] = static_cast<long>(own);
    XSendEvent(display.get(), DefaultRootWindow(display.get()), False, StructureNotifyMask, &event);
  }

  // The owner's address when it has written one.
  bool ReadAddress(std::string& text) {
    ErrorTrap trap(display.get());
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display.get(), owner, address, 0, 4096, False, utf8, &type, &format, &items, &after, &data);
    const bool wrote = status == Success && !trap.Failed() && type == utf8 && format == 8 && after == 0;
    if (wrote) text.assign(reinterpret_cast<const char*>(data), items);
    if (data != nullptr) XFree(data);
    return wrote;
  }

  // Refuses whatever another client asks the selection to be converted to:
  // it carries no data, and the asker must not wait.
  void Refuse(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = None;
    reply.xselection.time = request.time;
    ErrorTrap trap(display.get());
    XSendEvent(display.get(), request.requestor, False, NoEventMask, &reply);
  }
};

X11InstanceSelection::X11InstanceSelection(const std::string& selection, const std::string& addressProperty)
    : impl_(std::make_unique<Impl>()) {
  impl_->display.reset(XOpenDisplay(nullptr));
  Display* display = impl_->display.get();
  if (display == nullptr) return;
  impl_->selection = XInternAtom(display, selection.c_str(), False);
  impl_->address = XInternAtom(display, addressProperty.c_str(), False);
  impl_->utf8 = XInternAtom(display, "UTF8_STRING", False);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = PropertyChangeMask;
  impl_->own = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
}

X11InstanceSelection::~X11InstanceSelection() = default;

bool X11InstanceSelection::Connected() const { return impl_->display != nullptr; }

bool X11InstanceSelection::TryTake() {
  Display* display = impl_->display.get();
  const Time time = impl_->ServerTime();
  XGrabServer(display);
  Window owner = XGetSelectionOwner(display, impl_->selection);
  if (owner == None) {
    XSetSelectionOwner(display, impl_->selection, impl_->own, time);
    // None still when the selection changed hands after `time`: the caller
    // tries again.
    owner = XGetSelectionOwner(display, impl_->selection);
  }
  XUngrabServer(display);
  XFlush(display);
  impl_->held = owner == impl_->own;
  impl_->owner = impl_->held ? None : owner;
  if (impl_->held) impl_->Announce(time);
  return impl_->held;
}

X11InstanceSelection::Owner X11InstanceSelection::OwnersAddress(std::chrono::steady_clock::time_point deadline,
                                                                std::string& address) {
  Display* display = impl_->display.get();
  const Window owner = impl_->owner;
  if (owner == None) return Owner::Gone;
  {
    ErrorTrap trap(display);
    XSelectInput(display, owner, PropertyChangeMask | StructureNotifyMask);
    if (trap.Failed()) return Owner::Gone;
  }
  for (;;) {
    // Watched from here on: a change after this look comes as an event.
    if (XGetSelectionOwner(display, impl_->selection) != owner) return Owner::Gone;
    if (impl_->ReadAddress(address)) return Owner::Wrote;
    while (XPending(display) == 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd readable{ConnectionNumber(display), POLLIN, 0};
      if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count()) + 1) == 0) return Owner::Silent;
    }
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == owner) return Owner::Gone;
    }
  }
}

void X11InstanceSelection::Publish(const std::string& address) {
  XChangeProperty(impl_->display.get(), impl_->own, impl_->address, impl_->utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(address.data()), static_cast<int>(address.size()));
  XFlush(impl_->display.get());
}

int X11InstanceSelection::Descriptor() const { return ConnectionNumber(impl_->display.get()); }

bool X11InstanceSelection::HandleEvents() {
  Display* display = impl_->display.get();
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionClear && event.xselectionclear.selection == impl_->selection) {
      impl_->held = false;
    } else if (event.type == SelectionRequest) {
      impl_->Refuse(event.xselectionrequest);
    }
  }
  XFlush(display);
  return impl_->held;
}

}  // namespace platform
