// first_pixels [--size WIDTHxHEIGHT] --content X,Y,WIDTH,HEIGHT [--interactive X,Y [--move-on MS]] COMMAND [ARG...]
//   Starts COMMAND on $DISPLAY and prints, on one line,
//     pid <pid> map_ms <exec to its window mapped> pixels_ms <exec to its content drawn>
//   then, a second later,
//     complete_ms <exec to the last drawing that changed the content>
//   and waits for COMMAND and exits with its status.
//   With --interactive, from the first pixels on it presses the first button
//   at X,Y of the screen through XTest again and again (each press held
//   kPressHold ms, kPressGap ms apart) until the window is unmapped in
//   answer, and prints instead of complete_ms
//     interactive_ms <exec to the window unmapped>
//   With --move-on as well, it presses once, kMoveOnPressAfter ms after the
//   first pixels, holds the press kMoveOnHold ms, and MS ms after the
//   release moves the pointer on to the bottom right corner of the screen,
//   as a person's pointer leaves a box it clicked; it prints the same line,
//   with "none" when the window was not unmapped within 10 s.
// first_pixels --click X,Y --content X,Y,WIDTH,HEIGHT [--hold MS]
//   Presses the first button at X,Y of the screen through XTest, holds it MS
//   milliseconds (60), releases it and prints, a second after the content
//   changed,
//     pixels_ms <press to the content's new pixels> complete_ms <press to its last change>
//
// The window counts when it (an override-redirect window) or the client
// inside it (a window manager's frame) carries _NET_WM_PID of COMMAND, or no
// _NET_WM_PID at all (older toolkits set none); with --size, only a window of
// that size counts, for a program whose main window is not its first.
//
// What the user sees is the screen, so the content is read from it: a
// rectangle given in the window's coordinates (at start) or the screen's
// (after a press). The root window's damage tells when anything was drawn;
// after each drawing the rectangle is read back. At start the content counts
// as drawn once it shows text: at least kTextColours distinct colours, which
// anti-aliased glyphs give and an empty frame or a plain background does
// not. After a press it counts once it shows text and at least kChanged of
// its pixels differ from before the press. A program may draw its content
// in several frames: for a second after the first pixels, every drawing that
// changes the content's pixels counts as the last one so far.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_set>
#include <vector>

namespace {

constexpr size_t kTextColours = 8;
constexpr double kChanged = 0.01;
constexpr double kCompletionWindow = 1000;
constexpr double kPressHold = 20;
constexpr double kPressGap = 10;
constexpr double kMoveOnPressAfter = 30;
constexpr double kMoveOnHold = 80;

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Windows may vanish between the map and our queries; such errors are expected.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

constexpr long kNoPid = -1;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

long window_pid(Display* dpy, Window w, Atom net_wm_pid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = kNoPid;
  if (XGetWindowProperty(dpy, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

bool has_size(Display* dpy, Window w, int width, int height) {
  if (width == 0) return true;
  XWindowAttributes attributes{};
  return XGetWindowAttributes(dpy, w, &attributes) != 0 && attributes.width == width && attributes.height == height;
}

// The program's window that a newly mapped top-level window is or frames,
// None when it is none of the program's; width 0: any size.
Window program_window(Display* dpy, Window top, long pid, Atom net_wm_pid, int width, int height) {
  std::vector<Window> candidates{top};
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(dpy, top, &root, &parent, &children, &count) != 0) {
    candidates.insert(candidates.end(), children, children + count);
    if (children != nullptr) XFree(children);
  }
  long found = kNoPid;
  Window sized = None;
  for (Window w : candidates) {
    if (found == kNoPid) found = window_pid(dpy, w, net_wm_pid);
    if (sized == None && has_size(dpy, w, width, height)) sized = w;
  }
  // A frame's size is its client's plus the decorations: take the client.
  if (width == 0 && candidates.size() > 1) {
    for (size_t i = 1; i < candidates.size(); ++i) {
      if (window_pid(dpy, candidates[i], net_wm_pid) != kNoPid) sized = candidates[i];
    }
  }
  return found == pid || found == kNoPid ? sized : None;
}

std::vector<unsigned long> read_screen(Display* dpy, const Rect& r) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), r.x, r.y, static_cast<unsigned>(r.width),
                            static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<size_t>(r.width) * static_cast<size_t>(r.height));
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) pixels.push_back(XGetPixel(image, x, y));
  }
  XDestroyImage(image);
  return pixels;
}

bool shows_text(const std::vector<unsigned long>& pixels) {
  std::unordered_set<unsigned long> colours;
  for (unsigned long p : pixels) {
    colours.insert(p);
    if (colours.size() >= kTextColours) return true;
  }
  return false;
}

bool changed(const std::vector<unsigned long>& before, const std::vector<unsigned long>& after) {
  if (before.size() != after.size() || after.empty()) return false;
  size_t differing = 0;
  for (size_t i = 0; i < after.size(); ++i) differing += before[i] != after[i] ? 1 : 0;
  return static_cast<double>(differing) >= kChanged * static_cast<double>(after.size());
}

// Watches the content for kCompletionWindow ms from `since` on; returns the
// time of the last drawing that changed its pixels (`since` when none did).
double last_change(Display* dpy, int damage_event, Damage damage, const Rect& content,
                   std::vector<unsigned long> shown, double since) {
  double last = since;
  for (;;) {
    const double now = now_ms();
    if (now - since >= kCompletionWindow) return last;
    if (XPending(dpy) == 0) {
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(kCompletionWindow - (now - since)) + 1);
      if (XPending(dpy) == 0) continue;
    }
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type != damage_event + XDamageNotify) continue;
    const double at = now_ms();
    XDamageSubtract(dpy, damage, None, None);
    std::vector<unsigned long> pixels = read_screen(dpy, content);
    if (pixels != shown) {
      last = at;
      shown = std::move(pixels);
    }
  }
}

bool parse_rect(const char* text, Rect& r) {
  return std::sscanf(text, "%d,%d,%d,%d", &r.x, &r.y, &r.width, &r.height) == 4 && r.width > 0 && r.height > 0;
}

// Waits for the next event; false when the wait ran out (about 100 ms).
bool next_event(Display* dpy, XEvent& event) {
  if (XPending(dpy) == 0) {
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, 100);
    if (XPending(dpy) == 0) return false;
  }
  XNextEvent(dpy, &event);
  return true;
}

// Presses the first button where the pointer is, again and again, until the
// window is unmapped; returns the time of the unmap, 0 when none came within
// 10 s.
double first_answer(Display* dpy, Window target) {
  XSelectInput(dpy, target, StructureNotifyMask);
  XFlush(dpy);
  const double start = now_ms();
  double next_press = start;
  double pressed = 0;
  bool down = false;
  auto button = [&](bool press) {
    XTestFakeButtonEvent(dpy, 1, press ? True : False, CurrentTime);
    XFlush(dpy);
    down = press;
  };
  for (;;) {
    const double now = now_ms();
    if (now - start > 10000) break;
    if (!down && now >= next_press) {
      button(true);
      pressed = now;
    } else if (down && now - pressed >= kPressHold) {
      button(false);
      next_press = now + kPressGap;
    }
    while (XPending(dpy) != 0) {
      XEvent event;
      XNextEvent(dpy, &event);
      if (event.type == UnmapNotify && event.xunmap.window == target) {
        const double at = now_ms();
        if (down) button(false);
        return at;
      }
    }
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, 1);
  }
  if (down) button(false);
  return 0;
}

// Sleeps until `at` (now_ms), unless the window is unmapped first: true then.
bool unmapped_by(Display* dpy, Window target, double at) {
  for (;;) {
    while (XPending(dpy) != 0) {
      XEvent event;
      XNextEvent(dpy, &event);
      if (event.type == UnmapNotify && event.xunmap.window == target) return true;
    }
    const double now = now_ms();
    if (now >= at) return false;
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(at - now) + 1);
  }
}

// One press where the pointer is, then the pointer moves on move_on_ms
// after the release; returns the time of the unmap, 0 when none came within
// 10 s.
double answer_after_moving_on(Display* dpy, Window target, double move_on_ms) {
  XSelectInput(dpy, target, StructureNotifyMask);
  XFlush(dpy);
  const double start = now_ms();
  auto button = [&](bool press) {
    XTestFakeButtonEvent(dpy, 1, press ? True : False, CurrentTime);
    XFlush(dpy);
  };
  if (unmapped_by(dpy, target, start + kMoveOnPressAfter)) return now_ms();
  button(true);
  if (unmapped_by(dpy, target, now_ms() + kMoveOnHold)) {
    const double at = now_ms();
    button(false);
    return at;
  }
  button(false);
  if (unmapped_by(dpy, target, now_ms() + move_on_ms)) return now_ms();
  XTestFakeMotionEvent(dpy, -1, DisplayWidth(dpy, DefaultScreen(dpy)) - 1, DisplayHeight(dpy, DefaultScreen(dpy)) - 1,
                       CurrentTime);
  XFlush(dpy);
  return unmapped_by(dpy, target, start + 10000) ? now_ms() : 0;
}

int usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s [--size WIDTHxHEIGHT] --content X,Y,WIDTH,HEIGHT [--interactive X,Y [--move-on MS]] COMMAND "
               "[ARG...]\n"
               "       %s --click X,Y --content X,Y,WIDTH,HEIGHT [--hold MS]\n",
               self, self);
  return 64;
}

int click(Display* dpy, int damage_event, int x, int y, const Rect& content, int hold_ms) {
  const Damage damage = XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportNonEmpty);
  XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  XSync(dpy, False);
  // The pointer's move may redraw things (hover): wait until that is over.
  usleep(200000);
  XEvent event;
  while (XPending(dpy) != 0) XNextEvent(dpy, &event);
  XDamageSubtract(dpy, damage, None, None);
  const std::vector<unsigned long> before = read_screen(dpy, content);

  const double pressed = now_ms();
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XFlush(dpy);
  bool released = false;
  bool drawn = false;
  double first = 0;
  std::vector<unsigned long> shown;
  while (!drawn) {
    const double now = now_ms();
    if (!released && now - pressed >= hold_ms) {
      XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
      XFlush(dpy);
      released = true;
    }
    if (now - pressed > 10000) {
      std::fprintf(stderr, "first_pixels: the content did not change within 10 s of the press\n");
      return 1;
    }
    // Short waits while the button is held, so the release comes on time.
    if (XPending(dpy) == 0) {
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      poll(&fd, 1, released ? 100 : 1);
      if (XPending(dpy) == 0) continue;
    }
    XNextEvent(dpy, &event);
    if (event.type != damage_event + XDamageNotify) continue;
    const double at = now_ms();
    XDamageSubtract(dpy, damage, None, None);
    std::vector<unsigned long> after = read_screen(dpy, content);
    if (shows_text(after) && changed(before, after)) {
      drawn = true;
      first = at;
      shown = std::move(after);
    }
  }
  if (!released) {
    const double rest = hold_ms - (now_ms() - pressed);
    if (rest > 0) usleep(static_cast<useconds_t>(rest * 1000));
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
  }
  const double complete = last_change(dpy, damage_event, damage, content, std::move(shown), first);
  std::printf("pixels_ms %.3f complete_ms %.3f\n", first - pressed, complete - pressed);
  return 0;
}

int start(Display* dpy, int damage_event, int width, int height, const Rect& content, int press_x, int press_y,
          int move_on_ms, char** command) {
  const Atom net_wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  const Damage damage = XDamageCreate(dpy, DefaultRootWindow(dpy), XDamageReportNonEmpty);
  if (press_x >= 0) XTestFakeMotionEvent(dpy, -1, press_x, press_y, CurrentTime);
  XSync(dpy, False);

  const double started = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(dpy));
    execvp(command[0], command);
    std::perror("first_pixels: exec");
    _exit(127);
  }
  if (child < 0) {
    std::perror("first_pixels: fork");
    return 1;
  }

  int status = 0;
  Window target = None;
  double mapped = 0;
  Rect on_screen;
  for (;;) {
    XEvent event;
    if (!next_event(dpy, event)) {
      if (waitpid(child, &status, WNOHANG) == child) {
        std::fprintf(stderr, "first_pixels: %s exited before showing its content\n", command[0]);
        return 1;
      }
      continue;
    }
    const double now = now_ms();
    bool check = false;
    if (event.type == MapNotify && target == None) {
      target = program_window(dpy, event.xmap.window, child, net_wm_pid, width, height);
      if (target == None) continue;
      mapped = now;
      Window ignored = None;
      XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), content.x, content.y, &on_screen.x, &on_screen.y,
                            &ignored);
      on_screen.width = content.width;
      on_screen.height = content.height;
      // It may have drawn before this map was read.
      check = true;
    } else if (event.type == damage_event + XDamageNotify) {
      XDamageSubtract(dpy, damage, None, None);
      check = target != None;
    }
    if (!check) continue;
    std::vector<unsigned long> shown = read_screen(dpy, on_screen);
    if (shows_text(shown)) {
      std::printf("pid %d map_ms %.3f pixels_ms %.3f\n", static_cast<int>(child), mapped - started, now - started);
      std::fflush(stdout);
      if (press_x >= 0) {
        const double answered =
            move_on_ms >= 0 ? answer_after_moving_on(dpy, target, move_on_ms) : first_answer(dpy, target);
        if (answered == 0 && move_on_ms >= 0) {
          std::printf("interactive_ms none\n");
          std::fflush(stdout);
        } else if (answered == 0) {
          std::fprintf(stderr, "first_pixels: no press was answered within 10 s\n");
        } else {
          std::printf("interactive_ms %.3f\n", answered - started);
          std::fflush(stdout);
        }
        break;
      }
      const double complete = last_change(dpy, damage_event, damage, on_screen, std::move(shown), now);
      std::printf("complete_ms %.3f\n", complete - started);
      std::fflush(stdout);
      break;
    }
  }
  XCloseDisplay(dpy);
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0, click_x = -1, click_y = -1, hold_ms = 60, press_x = -1, press_y = -1, move_on_ms = -1;
  Rect content;
  int first = 1;
  while (first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0) {
    const char* option = argv[first];
    const char* value = argv[first + 1];
    bool ok = true;
    if (std::strcmp(option, "--size") == 0) {
      ok = std::sscanf(value, "%dx%d", &width, &height) == 2;
    } else if (std::strcmp(option, "--content") == 0) {
      ok = parse_rect(value, content);
    } else if (std::strcmp(option, "--click") == 0) {
      ok = std::sscanf(value, "%d,%d", &click_x, &click_y) == 2;
    } else if (std::strcmp(option, "--interactive") == 0) {
      ok = std::sscanf(value, "%d,%d", &press_x, &press_y) == 2;
    } else if (std::strcmp(option, "--move-on") == 0) {
      ok = std::sscanf(value, "%d", &move_on_ms) == 1 && move_on_ms >= 0;
    } else if (std::strcmp(option, "--hold") == 0) {
      ok = std::sscanf(value, "%d", &hold_ms) == 1;
    } else {
      ok = false;
    }
    if (!ok) return usage(argv[0]);
    first += 2;
  }
  const bool clicking = click_x >= 0;
  if (content.width == 0 || clicking == (first < argc) || (move_on_ms >= 0 && press_x < 0)) return usage(argv[0]);

  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "first_pixels: cannot open display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
    std::fprintf(stderr, "first_pixels: the X server has no DAMAGE extension\n");
    return 2;
  }
  int major = 1, minor = 1;
  XDamageQueryVersion(dpy, &major, &minor);
  return clicking ? click(dpy, damage_event, click_x, click_y, content, hold_ms)
                  : start(dpy, damage_event, width, height, content, press_x, press_y, move_on_ms, argv + first);
}
