#include "platform/x11/x11keyinjector.h"

// Qt before Xlib: Xlib's macros clash with Qt's names.
#include <QTimer>

#include <X11/extensions/XTest.h>

#include <array>
#include <string>

#include "platform/x11/keymap.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11selection.h"

namespace platform {
namespace {

// How long a keycode lent to a keysym stays bound. An application looks the
// keysym up when it gets to the key event, after it has fetched the changed
// map; a map put back at once would leave it reading no symbol at all.
constexpr int kLoanMilliseconds = 1000;

// Each call reads the keyboard map afresh, so a layout switched a moment
// before is the one typed on. Every event is flushed at once, so the
// receiving application sees the calls in the order they were made.
class X11KeyInjector final : public KeyInjector {
 public:
  explicit X11KeyInjector(std::string displayName) : displayName_(std::move(displayName)) {
    loanEnd_.setSingleShot(true);
    loanEnd_.setInterval(kLoanMilliseconds);
    QObject::connect(&loanEnd_, &QTimer::timeout, [this] { EndLoan(); });
  }

  ~X11KeyInjector() override { EndLoan(); }

  void ModifierKey(Modifier modifier, bool down) override {
    KeyCode& held = held_[static_cast<size_t>(modifier)];
    if (down && held == 0) {
      if (Connect() == nullptr) return;
      held = ModifierKeycode(modifier);
      if (held != 0) Send(held, true);
    } else if (!down && held != 0) {
      // The key that went down comes up, even if the map moved meanwhile.
      Send(held, false);
      held = 0;
    }
  }

  void Tap(Key key) override {
    Display* dpy = Connect();
    if (dpy == nullptr) return;
    const KeySym keysym = x11::KeySyms(key).front();
    const x11::Keymap keymap(dpy);
    KeyCode code = keymap.Unshifted(keysym, x11::CurrentGroup(dpy));
    if (code == 0) code = Lend(keymap.Spare(), keysym);
    if (code == 0) return;
    if (code == lent_) loanEnd_.start();
    Send(code, true);
    Send(code, false);
  }

  // Read on the toolkit's connection, where the clipboard's requests are
  // seen: the display the keys go to.
  std::uint64_t Focus() override { return x11::FocusedClient(); }

 private:
  // The connection is made for the first key sent rather than at start:
  // until then it would only hold memory.
  Display* Connect() {
    if (!display_) display_ = x11::OpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
    return display_.get();
  }

  KeyCode ModifierKeycode(Modifier modifier) const {
    Display* dpy = display_.get();
    const x11::Keymap keymap(dpy);
    const int group = x11::CurrentGroup(dpy);
    for (KeySym keysym : x11::KeySyms(modifier)) {
      if (KeyCode code = keymap.Unshifted(keysym, group)) return code;
    }
    const x11::KeycodeSet carrying = keymap.Carrying(x11::KeySyms(modifier));
    for (size_t code = 0; code < carrying.size(); ++code) {
      if (carrying[code]) return static_cast<KeyCode>(code);
    }
    return 0;
  }

  // No key gives the keysym as the keyboard stands, on a layout without
  // Latin letters for one: bind it to a keycode no key uses, as xdotool
  // does, so that the application sees exactly this keysym.
  KeyCode Lend(KeyCode spare, KeySym keysym) {
    if (spare == 0) return 0;
    EndLoan();
    XChangeKeyboardMapping(display_.get(), spare, 1, &keysym, 1);
    lent_ = spare;
    lentKeysym_ = keysym;
    return spare;
  }

  // Puts the lent keycode back to no symbol, unless a new map has been
  // loaded since and the keycode is no longer ours.
  void EndLoan() {
    if (lent_ == 0) return;
    Display* dpy = display_.get();
    int perCode = 0;
    KeySym* current = XGetKeyboardMapping(dpy, lent_, 1, &perCode);
    if (current != nullptr && perCode > 0 && current[0] == lentKeysym_) {
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(dpy, lent_, 1, &none, 1);
      XFlush(dpy);
    }
    if (current != nullptr) XFree(current);
    loanEnd_.stop();
    lent_ = 0;
  }

  void Send(KeyCode code, bool down) {
    // Two connections keep no order between them at the server: what Qt
    // sent before the key (the answer to the application's last request for
    // the clipboard's content) must reach the application before the key.
    if (down) SyncWithX11Server();
    XTestFakeKeyEvent(display_.get(), code, down ? True : False, CurrentTime);
    XFlush(display_.get());
  }

  std::string displayName_;
  x11::DisplayPtr display_;
  std::array<KeyCode, 4> held_{};
  KeyCode lent_ = 0;
  KeySym lentKeysym_ = NoSymbol;
  QTimer loanEnd_;
};

}  // namespace

std::unique_ptr<KeyInjector> MakeX11KeyInjector(const char* displayName) {
  const x11::DisplayPtr display = x11::OpenDisplay(displayName);
  if (!display) return nullptr;
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display.get(), &event, &error, &major, &minor)) return nullptr;
  return std::make_unique<X11KeyInjector>(displayName != nullptr ? displayName : "");
}

}  // namespace platform
