#pragma once
// Fakes for the seams: input, key injection and the clock.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/framework/clock.h"
#include "platform/framework/input.h"
#include "platform/kit/keyinjector.h"

namespace testing_support {

// The state a test sets; the installed seams read it.
struct FakeDesktop {
  platform::PointerState pointer;
  std::set<platform::Key> keys;
  std::set<platform::Modifier> modifiers;
  int64_t ticks = 100000;
  int pointerQueries = 0;
  // What the injector was asked to do, one entry a call: "Control down",
  // "Control up", "tap V", ...
  std::vector<std::string> injected;
  // The application that has the keyboard focus, as the injector tells it.
  std::uint64_t focus = kEditor;
  static constexpr std::uint64_t kEditor = 0x1200000;
  // Where the input seam reports device input: a test changes the state
  // above, then raises the event the window system would send.
  std::function<void(platform::InputEvent)> report;
  void Raise(platform::InputEvent event) const {
    if (report) report(event);
  }
  // The states the input seam recorded, numbered from 1: a test changes the
  // state above, then notes it, as the seam takes in a press or release.
  std::vector<platform::InputState> changes;
  void Note() { changes.push_back(State()); }
  platform::InputState State() const;
};

// Installs fake input, injector and clock over the given desktop state, and
// the real ones back again when it goes.
class FakeSeams {
 public:
  FakeSeams();
  ~FakeSeams();
  FakeSeams(const FakeSeams&) = delete;
  FakeSeams& operator=(const FakeSeams&) = delete;
  FakeDesktop desktop;
};

}  // namespace testing_support
