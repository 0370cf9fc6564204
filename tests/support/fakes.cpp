/*
 * Implements the three seam interfaces as thin views over one FakeDesktop, which each fake holds
 * by reference. FakeSeams installs them when it is constructed and clears every seam when it is
 * destroyed, so its desktop outlives the installed fakes. Queries read the desktop's fields, and
 * calls record into it: pointer reads are counted, injected keys append text, and Sleep advances
 * the ticks.
 */
#include "tests/support/fakes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace testing_support {
namespace {

const char* ModifierName(platform::Modifier modifier) {
  switch (modifier) {
    case platform::Modifier::Option: return "Option";
    case platform::Modifier::Control: return "Control";
    case platform::Modifier::Command: return "Command";
    case platform::Modifier::Shift: return "Shift";
  }
  return "?";
}

// Any key not listed here is recorded as "tap ?".
const char* KeyName(platform::Key key) {
  switch (key) {
    case platform::Key::Escape: return "Escape";
    case platform::Key::KeypadDivide: return "KeypadDivide";
    case platform::Key::V: return "V";
  }
  return "?";
}

class FakeInput final : public platform::GlobalInput {
 public:
  explicit FakeInput(FakeDesktop& desktop) : desktop_(desktop) {}
  platform::PointerState Pointer() override {
    // Counting lets a test check how often the pointer was read.
    ++desktop_.pointerQueries;
    return desktop_.pointer;
  }
  bool KeyDown(platform::Key key) override { return desktop_.keys.count(key) > 0; }
  bool ModifierDown(platform::Modifier modifier) override { return desktop_.modifiers.count(modifier) > 0; }
  bool Report(std::function<void(platform::InputEvent)> report) override {
    // Only the latest callback is kept, and FakeDesktop::Raise forwards to it.
    desktop_.report = std::move(report);
    return true;
  }
  std::vector<platform::InputState> ChangesAfter(unsigned long seen) override {
    // Returns the changes numbered after `seen`: with three noted, seen 1 gives changes 2 and 3,
    // and a `seen` past the end gives none.
    const size_t from = std::min<size_t>(seen, desktop_.changes.size());
    return {desktop_.changes.begin() + static_cast<std::ptrdiff_t>(from), desktop_.changes.end()};
  }
  // Changes are numbered from 1, so the count is the number of the latest one.
  unsigned long LatestChange() override { return desktop_.changes.size(); }

 private:
  FakeDesktop& desktop_;
};

class FakeInjector final : public platform::KeyInjector {
 public:
  explicit FakeInjector(FakeDesktop& desktop) : desktop_(desktop) {}
  void ModifierKey(platform::Modifier modifier, bool down) override {
    desktop_.injected.push_back(std::string(ModifierName(modifier)) + (down ? " down" : " up"));
  }
  void Tap(platform::Key key) override { desktop_.injected.push_back(std::string("tap ") + KeyName(key)); }
  std::uint64_t Focus() override { return desktop_.focus; }

 private:
  FakeDesktop& desktop_;
};

class FakeClock final : public platform::Clock {
 public:
  explicit FakeClock(FakeDesktop& desktop) : desktop_(desktop) {}
  int64_t Ticks() override { return desktop_.ticks; }
  // Converts at 60 ticks a second, rounded: Sleep(0.5) adds 30 and Sleep(0.01) adds 1.
  void Sleep(double seconds) override { desktop_.ticks += std::llround(seconds * 60); }

 private:
  FakeDesktop& desktop_;
};

}  // namespace

platform::InputState FakeDesktop::State() const {
  platform::InputState state;
  state.pointer = pointer;
  // Each key or modifier sets the bit at its enum's underlying value.
  for (platform::Key key : keys) state.keys.set(static_cast<size_t>(key));
  for (platform::Modifier modifier : modifiers) state.modifiers.set(static_cast<size_t>(modifier));
  return state;
}

FakeSeams::FakeSeams() {
  platform::SetInput(std::make_unique<FakeInput>(desktop));
  platform::SetInjector(std::make_unique<FakeInjector>(desktop));
  platform::SetClock(std::make_unique<FakeClock>(desktop));
}

FakeSeams::~FakeSeams() {
  // Runs before the member `desktop` is destroyed, so no installed fake is left referring to it.
  platform::SetInput(nullptr);
  platform::SetInjector(nullptr);
  platform::SetClock(nullptr);
}

}  // namespace testing_support
