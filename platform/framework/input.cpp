/*
 * Keeps the installed GlobalInput in a function-local static, seeded with NoInput. Installing a
 * seam asks it to report device events, which are counted and passed on to the timers.
 */
#include "platform/framework/input.h"

#include "platform/framework/timer.h"

namespace platform {
namespace {

class NoInput final : public GlobalInput {
 public:
  PointerState Pointer() override { return {}; }
  bool KeyDown(Key) override { return false; }
  bool ModifierDown(Modifier) override { return false; }
};

std::unique_ptr<GlobalInput>& Installed() {
  static std::unique_ptr<GlobalInput> input = std::make_unique<NoInput>();
  return input;
}

// Stays false unless the installed seam's Report accepted the callback.
bool reported = false;
unsigned long events = 0;

}  // namespace

// Seams that cannot report inherit this false, and empty records below.
bool GlobalInput::Report(std::function<void(InputEvent)> /*report*/) { return false; }

std::vector<InputState> GlobalInput::ChangesAfter(unsigned long /*seen*/) { return {}; }

unsigned long GlobalInput::LatestChange() { return 0; }

GlobalInput& Input() { return *Installed(); }

void SetInput(std::unique_ptr<GlobalInput> input) {
  // A null seam puts NoInput back, so Input() always has an object to return.
  Installed() = input ? std::move(input) : std::make_unique<NoInput>();
  reported = Installed()->Report([](InputEvent event) {
    ++events;
    detail::TimersHearInput(event);
  });
  // Timers resting on the seam that went would wait for nothing.
  detail::WakeRestingTimers();
}

namespace detail {

bool InputReported() { return reported; }

unsigned long InputEventCount() { return events; }

}  // namespace detail

}  // namespace platform
