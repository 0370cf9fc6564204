// The X11 input and injection seams against an Xvfb of the test's own, driven
// through XTest from a connection of the test's own.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/runtime.h"
#include "platform/x11/x11input.h"
#include "platform/x11/x11keyinjector.h"
#include "tests/x11/privatex.h"

namespace {

using platform::Key;
using platform::Modifier;

struct DisplayCloser {
  // unique_ptr calls this only for a non-null pointer, so a failed XOpenDisplay leaves nothing to
  // close.
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The seams read another connection than the one that drives the server, so
// what they see arrives a moment later; a fault shows as a time-out.
bool Eventually(const std::function<bool()>& condition) {
  // Checks every millisecond for up to three seconds, then once more after the deadline, so a
  // condition met at the very end still passes.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    usleep(1000);
  }
  return condition();
}

// The same while the event loop runs, for what happens on a timer.
bool EventuallyWithEvents(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    // Runs the program's event loop between checks instead of sleeping, so work the loop does,
    // such as timers and Report callbacks, can happen while waiting.
    platform::Runtime::Current().RunFor(20);
  }
  return condition();
}

// The test's own client: presses keys and buttons, moves the pointer and
// rewrites the keyboard map.
class Driver {
 public:
  // The connection is null when the server is absent; X11SeamTest::SetUp asserts on it before any
  // test uses the driver.
  explicit Driver(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
  Display* get() const { return display_.get(); }

  KeyCode Code(KeySym keysym) const { return XKeysymToKeycode(get(), keysym); }

  void Press(KeyCode code, bool down) const {
    // XSync waits until the server has handled the fake event, so the event has happened when the
    // call returns; CurrentTime lets the server stamp it.
    XTestFakeKeyEvent(get(), code, down ? True : False, CurrentTime);
    XSync(get(), False);
  }
  void Button(unsigned int button, bool down) const {
    XTestFakeButtonEvent(get(), button, down ? True : False, CurrentTime);
    XSync(get(), False);
  }
  void Move(int x, int y) const {
    // Screen 0, absolute root coordinates.
    XTestFakeMotionEvent(get(), 0, x, y, CurrentTime);
    XSync(get(), False);
  }
  void Bind(KeyCode code, std::vector<KeySym> keysyms) const {
    // Gives the one keycode exactly the keysyms listed, as many per code as the vector holds.
    XChangeKeyboardMapping(get(), code, static_cast<int>(keysyms.size()), keysyms.data(), 1);
    XSync(get(), False);
  }
  void LockGroup(unsigned int group) const {
    XkbLockGroup(get(), XkbUseCoreKbd, group);
    XSync(get(), False);
  }

  bool IsDown(KeyCode code) const {
    char bits[32];
    XQueryKeymap(get(), bits);
    // XQueryKeymap fills 32 bytes, one bit per keycode; keycode 37 is byte 4, bit 5.
    return (static_cast<unsigned char>(bits[code / 8]) >> (code % 8)) & 1;
  }

  // The whole core keyboard map, to tell whether it was left as found.
  struct Map {
    int first = 0;
    int perCode = 0;
    std::vector<KeySym> keysyms;
    bool operator==(const Map&) const = default;
  };
  Map ReadMap() const {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(get(), &first, &last);
    Map map{first, 0, {}};
    // XGetKeyboardMapping sets perCode; the returned array holds perCode keysyms for each keycode
    // from first to last and must be released with XFree.
    KeySym* syms = XGetKeyboardMapping(get(), static_cast<KeyCode>(first), last - first + 1, &map.perCode);
    map.keysyms.assign(syms, syms + (last - first + 1) * map.perCode);
    XFree(syms);
    return map;
  }
  // Puts a keycode back to what it carried in the map.
  void Restore(const Map& map, KeyCode code) const {
    // Rows are perCode wide from the first keycode; with first 8 and perCode 7, keycode 10 starts
    // at offset 14.
    const auto from = map.keysyms.begin() + (code - map.first) * map.perCode;
    Bind(code, std::vector<KeySym>(from, from + map.perCode));
  }

  // The keysym a key event gave: the keycode's symbol on the first level of
  // the event's group, read from the map as it stands now.
  KeySym Symbol(KeyCode code, unsigned int state) const {
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(get(), code, 1, &perCode);
    // In the core map each group takes two columns, unshifted and shifted, so group g's first
    // level is at 2g; group 1 reads index 2, and a map too narrow for the group falls back to the
    // first keysym.
    const int index = 2 * static_cast<int>(XkbGroupForCoreState(state));
    const KeySym keysym = index < perCode ? syms[index] : syms[0];
    XFree(syms);
    return keysym;
  }

 private:
  DisplayPtr display_;
};

class X11SeamTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every test stops here when Xvfb gave no display name.
    ASSERT_FALSE(server_.Name().empty()) << "Xvfb did not start";
    ASSERT_NE(driver_.get(), nullptr);
  }

  testing_support::PrivateX server_;
  // Declared after server_, so it is built once the server's name is known and destroyed before
  // the server goes.
  Driver driver_{server_.Name()};
};

// ---------------------------------------------------------------- input

class X11InputTest : public X11SeamTest {
 protected:
  void SetUp() override {
    X11SeamTest::SetUp();
    // The seam opens its own connection to the server, apart from the driver's.
    input_ = platform::MakeX11GlobalInput(server_.Name().c_str());
    ASSERT_NE(input_, nullptr);
  }

  // Returns once the seam has taken in every key event sent before: events
  // come in order, so a Shift seen going down and up again was behind them.
  void Settle() const {
    const KeyCode shift = driver_.Code(XK_Shift_L);
    driver_.Press(shift, true);
    // EXPECT rather than ASSERT: a seam that misses Shift fails the test but Settle still releases
    // the key.
    EXPECT_TRUE(Eventually([&] { return input_->ModifierDown(Modifier::Shift); }));
    driver_.Press(shift, false);
    EXPECT_TRUE(Eventually([&] { return !input_->ModifierDown(Modifier::Shift); }));
  }

  std::unique_ptr<platform::GlobalInput> input_;
};

TEST(X11Factories, GiveNothingWithoutADisplay) {
  // Opening a display that no server serves makes both factories give nothing.
  EXPECT_EQ(platform::MakeX11GlobalInput(":7919"), nullptr);
  EXPECT_EQ(platform::MakeX11KeyInjector(":7919"), nullptr);
}

TEST_F(X11InputTest, PointerGivesRootPositionAndThePrimaryButtonOnly) {
  struct Case {
    int x;
    int y;
    unsigned int button;  // 0: none held
    bool primaryDown;
  };
  // The corners of the 1280x800 screen are included; only button 1 should read as down, buttons 2
  // and 3 never.
  for (const Case& c : {Case{0, 0, 0, false}, Case{1279, 799, 1, true}, Case{640, 17, 3, false},
                        Case{3, 700, 2, false}, Case{321, 0, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " button " << c.button);
    driver_.Move(c.x, c.y);
    if (c.button != 0) driver_.Button(c.button, true);
    // Read right after XSync with no Eventually: Pointer() is expected to give the server's state
    // at the call.
    const platform::PointerState pointer = input_->Pointer();
    EXPECT_EQ(pointer.x, c.x);
    EXPECT_EQ(pointer.y, c.y);
    EXPECT_EQ(pointer.buttonDown, c.primaryDown);
    if (c.button != 0) driver_.Button(c.button, false);
    EXPECT_FALSE(input_->Pointer().buttonDown);
  }
}

TEST_F(X11InputTest, KeysFollowPressAndRelease) {
  struct KeyCase {
    Key key;
    KeySym keysym;
  };
  const std::vector<KeyCase> keys{{Key::Escape, XK_Escape}, {Key::KeypadDivide, XK_KP_Divide}, {Key::V, XK_v}};
  for (const KeyCase& c : keys) {
    SCOPED_TRACE(XKeysymToString(c.keysym));
    driver_.Press(driver_.Code(c.keysym), true);
    EXPECT_TRUE(Eventually([&] { return input_->KeyDown(c.key); }));
    for (const auto& [other, otherKeysym] : keys) {
      if (other != c.key) {
        // Only the key pressed may be down; the other keys and every modifier must stay up.
        EXPECT_FALSE(input_->KeyDown(other)) << XKeysymToString(otherKeysym);
      }
    }
    for (Modifier modifier : {Modifier::Option, Modifier::Control, Modifier::Command, Modifier::Shift}) {
      EXPECT_FALSE(input_->ModifierDown(modifier));
    }
    driver_.Press(driver_.Code(c.keysym), false);
    EXPECT_TRUE(Eventually([&] { return !input_->KeyDown(c.key); }));
  }
  // A key the program does not ask about is none of them.
  driver_.Press(driver_.Code(XK_b), true);
  Settle();
  for (const auto& [key, keysym] : keys) EXPECT_FALSE(input_->KeyDown(key)) << XKeysymToString(keysym);
}

TEST_F(X11InputTest, ModifiersFollowEachOfTheirKeys) {
  struct ModifierCase {
    KeySym keysym;
    Modifier modifier;
  };
  // Left and right keys of each modifier are checked one at a time, each alone.
  const std::vector<ModifierCase> keys{{XK_Alt_L, Modifier::Option},      {XK_Alt_R, Modifier::Option},
                                       {XK_Control_L, Modifier::Control}, {XK_Control_R, Modifier::Control},
                                       {XK_Super_L, Modifier::Command},   {XK_Super_R, Modifier::Command},
                                       {XK_Shift_L, Modifier::Shift},     {XK_Shift_R, Modifier::Shift}};
  for (const ModifierCase& c : keys) {
    SCOPED_TRACE(XKeysymToString(c.keysym));
    const KeyCode code = driver_.Code(c.keysym);
    ASSERT_NE(code, 0);
    driver_.Press(code, true);
    EXPECT_TRUE(Eventually([&] { return input_->ModifierDown(c.modifier); }));
    for (Modifier other : {Modifier::Option, Modifier::Control, Modifier::Command, Modifier::Shift}) {
      if (other != c.modifier) {
        EXPECT_FALSE(input_->ModifierDown(other));
      }
    }
    driver_.Press(code, false);
    EXPECT_TRUE(Eventually([&] { return !input_->ModifierDown(c.modifier); }));
  }
}

TEST_F(X11InputTest, OptionControlChordWithEitherAlt) {
  for (KeySym alt : {XK_Alt_L, XK_Alt_R}) {
    SCOPED_TRACE(XKeysymToString(alt));
    driver_.Press(driver_.Code(XK_Control_L), true);
    driver_.Press(driver_.Code(alt), true);
    EXPECT_TRUE(Eventually(
        [&] { return input_->ModifierDown(Modifier::Option) && input_->ModifierDown(Modifier::Control); }));
    // Letting Alt go drops Option while Control, still held, stays down.
    driver_.Press(driver_.Code(alt), false);
    EXPECT_TRUE(Eventually([&] { return !input_->ModifierDown(Modifier::Option); }));
    EXPECT_TRUE(input_->ModifierDown(Modifier::Control));
    driver_.Press(driver_.Code(XK_Control_L), false);
    EXPECT_TRUE(Eventually([&] { return !input_->ModifierDown(Modifier::Control); }));
  }
}

// The bare fixture, so the seam is made only after both keys are already down and must learn them
// from the server's state rather than from events.
TEST_F(X11SeamTest, KeysHeldBeforeTheSeamStartsAreDown) {
  driver_.Press(driver_.Code(XK_Control_R), true);
  driver_.Press(driver_.Code(XK_Escape), true);
  auto input = platform::MakeX11GlobalInput(server_.Name().c_str());
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->ModifierDown(Modifier::Control));
  EXPECT_TRUE(input->KeyDown(Key::Escape));
  driver_.Press(driver_.Code(XK_Control_R), false);
  EXPECT_TRUE(Eventually([&] { return !input->ModifierDown(Modifier::Control); }));
  // Escape, never released, stays down after Control goes up.
  EXPECT_TRUE(input->KeyDown(Key::Escape));
}

TEST_F(X11InputTest, KeysAreSeenWhileAnotherClientGrabsTheKeyboard) {
  Driver grabber(server_.Name());
  // Another client's keyboard grab on the root window; the seam must still see the keys pressed
  // during it.
  ASSERT_EQ(XGrabKeyboard(grabber.get(), DefaultRootWindow(grabber.get()), False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(grabber.get(), False);
  driver_.Press(driver_.Code(XK_Escape), true);
  EXPECT_TRUE(Eventually([&] { return input_->KeyDown(Key::Escape); }));
  driver_.Press(driver_.Code(XK_Escape), false);
  EXPECT_TRUE(Eventually([&] { return !input_->KeyDown(Key::Escape); }));
}

TEST_F(X11InputTest, KeysAndPointerFromXdotoolAreSeen) {
  // Run starts xdotool with DISPLAY set to the private server and gives its exit status; anything
  // but 0 stops the test.
  ASSERT_EQ(server_.Run({"xdotool", "keydown", "super", "keydown", "KP_Divide", "mousemove", "40", "30",
                         "mousedown", "1"}),
            0);
  EXPECT_TRUE(
      Eventually([&] { return input_->ModifierDown(Modifier::Command) && input_->KeyDown(Key::KeypadDivide); }));
  const platform::PointerState pointer = input_->Pointer();
  EXPECT_EQ(pointer.x, 40);
  EXPECT_EQ(pointer.y, 30);
  EXPECT_TRUE(pointer.buttonDown);
  ASSERT_EQ(server_.Run({"xdotool", "keyup", "super", "keyup", "KP_Divide", "mouseup", "1"}), 0);
  EXPECT_TRUE(
      Eventually([&] { return !input_->ModifierDown(Modifier::Command) && !input_->KeyDown(Key::KeypadDivide); }));
  EXPECT_FALSE(input_->Pointer().buttonDown);
}

// Device input is reported from the event loop, with no query of the seam;
// an event that came in with a query's reply is reported by the query.
TEST_F(X11InputTest, ReportsDeviceInputAnywhereAsItComes) {
  std::vector<platform::InputEvent> seen;
  // Report takes a callback that the event loop calls per device event; each action below must
  // give exactly one event.
  ASSERT_TRUE(input_->Report([&](platform::InputEvent event) { seen.push_back(event); }));
  const KeyCode escape = driver_.Code(XK_Escape);
  struct Case {
    const char* name;
    std::function<void()> act;
    platform::InputEvent reported;
  };
  const std::vector<Case> cases{
      {"move", [&] { driver_.Move(700, 500); }, platform::InputEvent::PointerMoved},
      {"primary down", [&] { driver_.Button(1, true); }, platform::InputEvent::ButtonDown},
      {"primary up", [&] { driver_.Button(1, false); }, platform::InputEvent::ButtonUp},
      {"secondary down", [&] { driver_.Button(3, true); }, platform::InputEvent::ButtonDown},
      {"secondary up", [&] { driver_.Button(3, false); }, platform::InputEvent::ButtonUp},
      {"key down", [&] { driver_.Press(escape, true); }, platform::InputEvent::KeyDown},
      {"key up", [&] { driver_.Press(escape, false); }, platform::InputEvent::KeyUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    c.act();
    // The comparison needs exactly one reported event, so a duplicate or extra event fails too.
    EXPECT_TRUE(EventuallyWithEvents([&] { return seen == std::vector{c.reported}; }));
  }

  seen.clear();
  driver_.Button(1, true);
  // A query right after the press, with no loop run: the reply brings the pending press in, and
  // the callback has to have fired by the time Pointer() returns.
  EXPECT_TRUE(input_->Pointer().buttonDown);
  EXPECT_EQ(seen, std::vector{platform::InputEvent::ButtonDown}) << "taken in with the reply";
  driver_.Button(1, false);
}

// Events wait in the connection while the program is busy: a press and
// release made meanwhile are both in the record once taken in, the pointer
// where it is then, and only the primary button and the keys asked about
// make a state.
TEST_F(X11InputTest, RecordsEveryStateTheButtonAndKeysWentThroughWhileNobodyRead) {
  // Settle first so earlier key events are already counted before the change counter is read.
  Settle();
  // The number of the latest recorded state; ChangesAfter gives the states recorded after a given
  // number.
  const unsigned long seen = input_->LatestChange();
  driver_.Move(40, 5);
  driver_.Button(1, true);
  driver_.Button(1, false);
  driver_.Button(3, true);
  driver_.Button(3, false);
  driver_.Press(driver_.Code(XK_b), true);
  driver_.Press(driver_.Code(XK_b), false);
  driver_.Press(driver_.Code(XK_Control_L), true);
  driver_.Press(driver_.Code(XK_Alt_L), true);
  driver_.Press(driver_.Code(XK_Alt_L), false);
  driver_.Press(driver_.Code(XK_Control_L), false);
  // Each state is built with the pointer at 40,5; the move, button 3 and b add no state of their
  // own, so six states are expected.
  auto state = [](bool button, std::vector<Modifier> modifiers) {
    platform::InputState s;
    s.pointer = {40, 5, button};
    for (Modifier modifier : modifiers) s.modifiers.set(static_cast<size_t>(modifier));
    return s;
  };
  const std::vector<platform::InputState> expected{
      state(true, {}),
      state(false, {}),
      state(false, {Modifier::Control}),
      state(false, {Modifier::Control, Modifier::Option}),
      state(false, {Modifier::Control}),
      state(false, {}),
  };
  std::vector<platform::InputState> changes;
  // Polls until at least six states are in, then compares them all, so an extra state shows as a
  // mismatch.
  EXPECT_TRUE(Eventually([&] {
    changes = input_->ChangesAfter(seen);
    return changes.size() >= expected.size();
  }));
  EXPECT_EQ(changes, expected);
  // The counter rises by one for each recorded state.
  EXPECT_EQ(input_->LatestChange(), seen + expected.size());
  EXPECT_TRUE(input_->ChangesAfter(input_->LatestChange()).empty());
}

// A layout change while the seam runs: the key pressed carries the keysym in
// the new map, the key that carried it before no longer does.
TEST_F(X11InputTest, KeysFollowTheLayout) {
  const KeyCode alt = driver_.Code(XK_Alt_L);
  const KeyCode q = driver_.Code(XK_q);
  const KeyCode v = driver_.Code(XK_v);
  const KeyCode period = driver_.Code(XK_period);
  struct Case {
    const char* name;
    std::vector<std::pair<KeyCode, std::vector<KeySym>>> bindings;
    KeyCode now;
    KeyCode before;
    std::function<bool(platform::GlobalInput&)> down;
  };
  const std::vector<Case> cases{
      {"Alt moved to another key", {{alt, {XK_Control_L}}, {q, {XK_Alt_L}}}, q, alt,
       [](platform::GlobalInput& input) { return input.ModifierDown(Modifier::Option); }},
      {"Super on the shifted level of a second group", {{q, {XK_q, XK_Q, XK_Cyrillic_shorti, XK_Super_L}}}, q, 0,
       [](platform::GlobalInput& input) { return input.ModifierDown(Modifier::Command); }},
      {"v moved to another key", {{v, {XK_Cyrillic_em, XK_Cyrillic_EM}}, {period, {XK_v, XK_V}}}, period, v,
       [](platform::GlobalInput& input) { return input.KeyDown(Key::V); }},
  };
  const Driver::Map original = driver_.ReadMap();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with its state up; a leftover from the last case would fail here.
    ASSERT_FALSE(c.down(*input_));
    for (const auto& [code, keysyms] : c.bindings) driver_.Bind(code, keysyms);
    driver_.Press(c.now, true);
    EXPECT_TRUE(Eventually([&] { return c.down(*input_); }));
    driver_.Press(c.now, false);
    EXPECT_TRUE(Eventually([&] { return !c.down(*input_); }));
    // 0 means there is no key that carried the keysym before, so there is nothing to check as no
    // longer counting.
    if (c.before != 0) {
      driver_.Press(c.before, true);
      Settle();
      EXPECT_FALSE(c.down(*input_));
      driver_.Press(c.before, false);
    }
    // Each changed keycode is put back from the map read before the first case, so every case
    // starts from the server's own layout.
    for (const auto& binding : c.bindings) driver_.Restore(original, binding.first);
  }
}

// ------------------------------------------------------------- injection

// A window of another client with the keyboard focus: it records the key
// events it gets, as an application would.
class Receiver {
 public:
  struct Seen {
    bool press;
    KeyCode code;
    KeySym keysym;
    bool control;
  };

  // The window belongs to the driver's connection, so its key events queue there and Take reads
  // them from that connection.
  explicit Receiver(const Driver& driver) : driver_(driver) {
    Display* dpy = driver_.get();
    window_ = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 100, 100, 0, 0, 0);
    XSelectInput(dpy, window_, KeyPressMask | KeyReleaseMask);
    XMapWindow(dpy, window_);
    XSync(dpy, False);
    XSetInputFocus(dpy, window_, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
  }

  // Reads until count key events arrive or the three seconds pass, skipping other event types; on
  // time-out it returns fewer, which callers assert on.
  std::vector<Seen> Take(size_t count) const {
    std::vector<Seen> seen;
    Display* dpy = driver_.get();
    Eventually([&] {
      while (XPending(dpy) > 0 && seen.size() < count) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != KeyPress && event.type != KeyRelease) continue;
        const XKeyEvent& key = event.xkey;
        const auto code = static_cast<KeyCode>(key.keycode);
        // The keysym comes from the map as it stands at Take, not at the moment of the event.
        seen.push_back({event.type == KeyPress, code, driver_.Symbol(code, key.state), (key.state & ControlMask) != 0});
      }
      return seen.size() >= count;
    });
    return seen;
  }

 private:
  const Driver& driver_;
  Window window_;
};

class X11InjectorTest : public X11SeamTest {
 protected:
  void SetUp() override {
    X11SeamTest::SetUp();
    injector_ = platform::MakeX11KeyInjector(server_.Name().c_str());
    ASSERT_NE(injector_, nullptr);
  }

  std::unique_ptr<platform::KeyInjector> injector_;
};

TEST_F(X11InjectorTest, ModifierKeysPressAndReleaseTheirLeftKey) {
  const std::vector<std::pair<Modifier, KeySym>> modifiers{{Modifier::Option, XK_Alt_L},
                                                           {Modifier::Control, XK_Control_L},
                                                           {Modifier::Command, XK_Super_L},
                                                           {Modifier::Shift, XK_Shift_L}};
  for (const auto& [modifier, keysym] : modifiers) {
    SCOPED_TRACE(XKeysymToString(keysym));
    const KeyCode code = driver_.Code(keysym);
    // ModifierKey presses and releases the left-hand key of each modifier, as the left keysyms
    // here show.
    injector_->ModifierKey(modifier, true);
    EXPECT_TRUE(Eventually([&] { return driver_.IsDown(code); }));
    injector_->ModifierKey(modifier, false);
    EXPECT_TRUE(Eventually([&] { return !driver_.IsDown(code); }));
  }
}

TEST_F(X11InjectorTest, ModifierUpReleasesTheKeyThatWentDownAfterALayoutChange) {
  const KeyCode left = driver_.Code(XK_Control_L);
  const KeyCode caps = driver_.Code(XK_Caps_Lock);
  injector_->ModifierKey(Modifier::Control, true);
  EXPECT_TRUE(Eventually([&] { return driver_.IsDown(left); }));
  // After Control went down, its key loses Control_L and Caps Lock gains it; the release must
  // still go to the keycode that was pressed, not to the one that now carries the keysym.
  driver_.Bind(left, {XK_a});
  driver_.Bind(caps, {XK_Control_L});
  injector_->ModifierKey(Modifier::Control, false);
  EXPECT_TRUE(Eventually([&] { return !driver_.IsDown(left); }));
  EXPECT_FALSE(driver_.IsDown(caps));
}

TEST_F(X11InjectorTest, TapTypesEachKey) {
  Receiver receiver(driver_);
  for (const auto& [key, keysym] : std::vector<std::pair<Key, KeySym>>{
           {Key::Escape, XK_Escape}, {Key::KeypadDivide, XK_KP_Divide}, {Key::V, XK_v}}) {
    SCOPED_TRACE(XKeysymToString(keysym));
    injector_->Tap(key);
    const std::vector<Receiver::Seen> seen = receiver.Take(2);
    // Tap sends a press then a release of one keycode, and the press must give the key's keysym.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].press);
    EXPECT_FALSE(seen[1].press);
    EXPECT_EQ(seen[0].keysym, keysym);
    EXPECT_EQ(seen[1].code, seen[0].code);
  }
}

// Control down, v tapped, Control up, as the paste after a character click
// does, on layouts that place v differently.
TEST_F(X11InjectorTest, PasteKeystrokeArrivesInOrderOnEveryLayout) {
  const KeyCode v = driver_.Code(XK_v);
  const KeyCode period = driver_.Code(XK_period);
  struct Case {
    const char* name;
    std::vector<std::pair<KeyCode, std::vector<KeySym>>> bindings;
    unsigned int group;
    KeyCode expected;  // 0: a keycode lent for the keystroke
  };
  const std::vector<Case> cases{
      {"Latin layout", {}, 0, v},
      {"v on another key", {{v, {XK_Cyrillic_em, XK_Cyrillic_EM}}, {period, {XK_v, XK_V}}}, 0, period},
      {"no v at all", {{v, {XK_Cyrillic_em, XK_Cyrillic_EM}}}, 0, 0},
      {"v in the second group, first group on", {{v, {XK_Cyrillic_em, XK_Cyrillic_EM, XK_v, XK_V}}}, 0, 0},
      {"v in the second group, second group on", {{v, {XK_Cyrillic_em, XK_Cyrillic_EM, XK_v, XK_V}}}, 1, v},
  };
  const KeyCode control = driver_.Code(XK_Control_L);
  const Driver::Map original = driver_.ReadMap();
  Receiver receiver(driver_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [code, keysyms] : c.bindings) driver_.Bind(code, keysyms);
    // Locks the keyboard group, which sets the group bits of the state the receiver's events
    // carry.
    driver_.LockGroup(c.group);
    // Taken after this case's bindings, to check the injector leaves the map as it found it.
    const Driver::Map before = driver_.ReadMap();

    injector_->ModifierKey(Modifier::Control, true);
    injector_->Tap(Key::V);
    injector_->ModifierKey(Modifier::Control, false);

    const std::vector<Receiver::Seen> seen = receiver.Take(4);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].press);
    EXPECT_EQ(seen[0].code, control);
    EXPECT_TRUE(seen[1].press);
    EXPECT_EQ(seen[1].keysym, XK_v);
    // The v must arrive with Control in its state, showing the modifier press went before the tap.
    EXPECT_TRUE(seen[1].control);
    EXPECT_FALSE(seen[2].press);
    EXPECT_EQ(seen[2].code, seen[1].code);
    EXPECT_FALSE(seen[3].press);
    EXPECT_EQ(seen[3].code, control);
    if (c.expected != 0) {
      EXPECT_EQ(seen[1].code, c.expected);
      // A key already in the map is used without changing the map.
      EXPECT_EQ(driver_.ReadMap(), before);
    } else {
      EXPECT_NE(seen[1].code, v);
      // Only waited on with the event loop running: the lent keycode's map change is expected to
      // be undone later, not at once.
      EXPECT_TRUE(EventuallyWithEvents([&] { return driver_.ReadMap() == before; })) << "the lent keycode stays bound";
    }
    // The group is unlocked and changed keycodes restored so the next case starts from the first
    // group and the original layout.
    driver_.LockGroup(0);
    for (const auto& binding : c.bindings) driver_.Restore(original, binding.first);
  }
}

}  // namespace
