// What one pointer query every 5 ms costs at the least: no toolkit, no
// window, a timerfd and one XQueryPointer per firing. Beside the naive
// poller it shows how much of a poller's idle cost is the wake-up itself.
#include <X11/Xlib.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

#include "bench/querypointer.h"

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const Window root = DefaultRootWindow(display);
  const int timer = timerfd_create(CLOCK_MONOTONIC, 0);
  const itimerspec every5ms{{0, 5'000'000}, {0, 5'000'000}};
  timerfd_settime(timer, 0, &every5ms, nullptr);
  for (;;) {
    uint64_t expirations = 0;
    if (read(timer, &expirations, sizeof expirations) < 0) return 1;
    QueryPointerButtons(display, root);
  }
}
