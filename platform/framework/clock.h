#pragma once
// The clock behind Ticks: a seam, so that debounces and pauses are tested
// without sleeping.
#include <cstdint>
#include <memory>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Sixtieths of a second on a monotonic clock.
  virtual int64_t Ticks() = 0;
  // Blocks the thread for that long; a fake clock moves its ticks on instead.
  virtual void Sleep(double seconds);
};

void SetClock(std::unique_ptr<Clock> clock);

// Sixtieths of a second since boot, from the installed clock.
int64_t Ticks();
// Blocks for that long, on the installed clock.
void Sleep(double seconds);

}  // namespace platform
