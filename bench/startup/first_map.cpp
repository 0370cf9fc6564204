// first_map [--size WIDTHxHEIGHT] COMMAND [ARG...]
//
// Starts COMMAND on $DISPLAY and prints, on one line,
//   pid <pid> map_ms <milliseconds from exec to its first top-level window being mapped>
// then waits for COMMAND and exits with its status. The window counts when it
// (an override-redirect window) or the client inside it (a window manager's
// frame) carries _NET_WM_PID of COMMAND, or carries no _NET_WM_PID at all
// (older toolkits set none; an idle window manager maps nothing of its own).
// With --size, only a window of that size counts (the frame or its client),
// for a program whose main window is not its first.
// Root is watched before the fork, so no map can be missed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Windows may vanish between the map and our queries; such errors are expected.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

constexpr long kNoPid = -1;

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
  XWindowAttributes attributes{};
  return XGetWindowAttributes(dpy, w, &attributes) != 0 && attributes.width == width && attributes.height == height;
}

// width 0: any size.
bool belongs_to(Display* dpy, Window top, long pid, Atom net_wm_pid, int width, int height) {
  long found = window_pid(dpy, top, net_wm_pid);
  bool sized = width == 0 || has_size(dpy, top, width, height);
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if ((found == kNoPid || !sized) && XQueryTree(dpy, top, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count; ++i) {
      if (found == kNoPid) found = window_pid(dpy, children[i], net_wm_pid);
      if (!sized) sized = has_size(dpy, children[i], width, height);
    }
    if (children != nullptr) XFree(children);
  }
  return sized && (found == pid || found == kNoPid);
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0;
  int height = 0;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--size") == 0) {
    if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2) width = 0;
    first = 3;
  }
  if (argc <= first || (first == 3 && width == 0)) {
    std::fprintf(stderr, "usage: %s [--size WIDTHxHEIGHT] COMMAND [ARG...]\n", argv[0]);
    return 64;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "first_map: cannot open display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  const Atom net_wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);

  const double started = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(dpy));
    execvp(argv[first], argv + first);
    std::perror("first_map: exec");
    _exit(127);
  }
  if (child < 0) {
    std::perror("first_map: fork");
    return 1;
  }

  int status = 0;
  bool reported = false;
  while (!reported) {
    if (XPending(dpy) == 0) {
      if (waitpid(child, &status, WNOHANG) == child) {
        std::fprintf(stderr, "first_map: %s exited before mapping a window\n", argv[first]);
        return 1;
      }
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      poll(&fd, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type != MapNotify) continue;
    const double mapped = now_ms();
    if (belongs_to(dpy, event.xmap.window, child, net_wm_pid, width, height)) {
      std::printf("pid %d map_ms %.3f\n", static_cast<int>(child), mapped - started);
      std::fflush(stdout);
      reported = true;
    }
  }
  XCloseDisplay(dpy);
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
