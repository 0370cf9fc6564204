/*
 * Routes Ticks and Sleep through one installed Clock, a monotonic one until SetClock installs
 * another; passing null restores the monotonic one.
 */
#include "platform/framework/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

class MonotonicClock final : public Clock {
 public:
  int64_t Ticks() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds count 60 ticks each, and the nanoseconds are counted in 1/60 s steps: 2.5 s
    // gives 120 + 500000000/16666666 = 120 + 30 = 150.
    return static_cast<int64_t>(now.tv_sec) * 60 + now.tv_nsec / (1000000000 / 60);
  }
};

std::unique_ptr<Clock>& Installed() {
  static std::unique_ptr<Clock> clock = std::make_unique<MonotonicClock>();
  return clock;
}

}  // namespace

void Clock::Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void SetClock(std::unique_ptr<Clock> clock) {
  Installed() = clock ? std::move(clock) : std::make_unique<MonotonicClock>();
}

int64_t Ticks() { return Installed()->Ticks(); }

void Sleep(double seconds) { Installed()->Sleep(seconds); }

}  // namespace platform
