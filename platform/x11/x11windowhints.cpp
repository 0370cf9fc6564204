#include "platform/x11/x11windowhints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>

namespace platform::x11 {
namespace {

// The Motif window-manager hints, as window managers still read them.
constexpr long kMotifFunctions = 1L << 0;
constexpr long kMotifDecorations = 1L << 1;
constexpr long kMotifFunctionMove = 1L << 2;
constexpr long kMotifFunctionClose = 1L << 5;
constexpr long kMotifDecorBorder = 1L << 1;
constexpr long kMotifDecorTitle = 1L << 3;
constexpr long kMotifDecorMenu = 1L << 4;

}  // namespace

void SetCloseOnlyHints(Display* display, unsigned long window) {
  // openbox ignores the Motif functions for minimise and offers it to every
  // window but a toolbar or a torn-off menu: a toolbar keeps its title bar
  // and close button there. fluxbox follows the Motif functions.
  const Atom toolbar = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&toolbar), 1);
  const std::array<long, 5> motif{kMotifFunctions | kMotifDecorations, kMotifFunctionMove | kMotifFunctionClose,
                                  kMotifDecorBorder | kMotifDecorTitle | kMotifDecorMenu, 0, 0};
  const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif.data()), static_cast<int>(motif.size()));
  XFlush(display);
}

}  // namespace platform::x11
