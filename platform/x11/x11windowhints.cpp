#include "platform/x11/x11windowhints.h"

// Qt before Xlib: Xlib's macros clash with Qt's names.
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/x11/x11connection.h"

namespace platform::x11 {
namespace {

// The Motif window-manager hints, as window managers still read them.
constexpr long kMotifFunctions = 1L << 0;
constexpr long kMotifDecorations = 1L << 1;
constexpr long kMotifFunctionMove = 1L << 2;
constexpr long kMotifFunctionClose = 1L << 5;
constexpr long kMotifDecorAll = 1L << 0;

// A window's property of the given type, item by item (Xlib hands a
// 32-bit item as a long, an 8-bit one as a char); empty when it has none.
template <class Item>
std::vector<Item> Property(Display* display, ::Window window, Atom property, Atom type) {
  constexpr int kFormat = sizeof(Item) == 1 ? 8 : 32;
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<Item> items;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      actualType == type && format == kFormat) {
    const auto* values = reinterpret_cast<const Item*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// The running window manager's name, as it announces itself; empty when
// none does.
std::string WindowManagerName(Display* display) {
  const auto check = Property<unsigned long>(display, DefaultRootWindow(display),
                                             XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW);
  if (check.empty()) return {};
  const auto name = Property<char>(display, check.front(), XInternAtom(display, "_NET_WM_NAME", False),
                                   XInternAtom(display, "UTF8_STRING", False));
  return {name.begin(), name.end()};
}

}  // namespace

void SetCloseOnlyHints(QWidget& widget) {
  Display* display = QtX11Display();
  if (display == nullptr) return;
  const ::Window window = widget.winId();
  // Every decoration, and of the functions moving and closing only: window
  // managers that follow the Motif hints (fluxbox among them) draw the close
  // button alone. A set of decorations short of all would leave fluxbox
  // drawing no title bar at all.
  const std::array<long, 5> motif{kMotifFunctions | kMotifDecorations, kMotifFunctionMove | kMotifFunctionClose,
                                  kMotifDecorAll, 0, 0};
  const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif.data()), static_cast<int>(motif.size()));
  // openbox ignores the Motif functions for minimise and maximise and draws
  // their buttons on every window but a toolbar or a torn-off menu, where it
  // keeps the title bar and the close button. fluxbox draws no button at all
  // on a toolbar, so only openbox is asked for one.
  if (WindowManagerName(display) == "Openbox") {
    const Atom toolbar = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&toolbar), 1);
  }
  XFlush(display);
}

void SetSkipTaskbarHints(QWidget& widget) {
  Display* display = QtX11Display();
  if (display == nullptr) return;
  const ::Window window = widget.winId();
  // The states the toolkit sets on showing the window join those already
  // there.
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  std::vector<unsigned long> states = Property<unsigned long>(display, window, state, XA_ATOM);
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const Atom skip = XInternAtom(display, name, False);
    if (std::find(states.begin(), states.end(), skip) == states.end()) states.push_back(skip);
  }
  XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
  XFlush(display);
}

}  // namespace platform::x11
