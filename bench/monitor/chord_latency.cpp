// Times the key chord's release to the palette's appearance: holds Alt and
// Control through XTest, lets them go, and waits for the palette's window to
// be mapped. Each sample first hides the palette with one chord, so the next
// one shows it.
//
//   chord_latency WINDOW-ID [SAMPLES]
//
// Prints one line per sample ("release_to_map_ms N") and the median.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Chord {
  Display* display;
  KeyCode alt;
  KeyCode control;

  void Press() const {
    XTestFakeKeyEvent(display, alt, True, CurrentTime);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XSync(display, False);
  }
  void Release() const {
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XTestFakeKeyEvent(display, alt, False, CurrentTime);
    XSync(display, False);
  }
};

// Waits for the window to be mapped (true) or unmapped (false); the time it
// took, or a negative value after the timeout.
double WaitFor(Display* display, Window window, bool mapped, Clock::time_point from) {
  const auto deadline = from + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.xany.window != window) continue;
      if ((mapped && event.type == MapNotify) || (!mapped && event.type == UnmapNotify)) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return -1;
}

bool Mapped(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WINDOW-ID [SAMPLES]\n", argv[0]);
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int samples = argc > 2 ? std::atoi(argv[2]) : 20;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  XSelectInput(display, window, StructureNotifyMask);
  const Chord chord{display, XKeysymToKeycode(display, XK_Alt_L), XKeysymToKeycode(display, XK_Control_L)};

  std::vector<double> latencies;
  for (int i = 0; i < samples; ++i) {
    if (Mapped(display, window)) {
      chord.Press();
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      chord.Release();
      if (WaitFor(display, window, false, Clock::now()) < 0) {
        std::fprintf(stderr, "the palette did not hide\n");
        return 1;
      }
    }
    // Let the release poll of the hiding chord end before the next chord.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    chord.Press();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Released at a moment unrelated to the 100 ms release poll's phase.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::rand() % 100));
    const auto released = Clock::now();
    chord.Release();
    const double ms = WaitFor(display, window, true, released);
    if (ms < 0) {
      std::fprintf(stderr, "the palette did not show\n");
      return 1;
    }
    std::printf("release_to_map_ms %.1f\n", ms);
    std::fflush(stdout);
    latencies.push_back(ms);
  }
  std::sort(latencies.begin(), latencies.end());
  const size_t n = latencies.size();
  const double median = n % 2 ? latencies[n / 2] : (latencies[n / 2 - 1] + latencies[n / 2]) / 2;
  std::printf("median_ms %.1f\n", median);
  XCloseDisplay(display);
  return 0;
}
