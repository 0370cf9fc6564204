// The plain way to watch global input, for comparison: a bare Qt window whose
// 5 ms timer asks the X server for the pointer and the whole keymap on every
// firing.
// Qt's headers come first: Xlib's macros (Bool, Status) break them.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>

#include "bench/querypointer.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const Window root = DefaultRootWindow(display);

  QWidget window;
  window.setWindowTitle("naive poller");
  window.resize(320, 695);
  window.show();

  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QueryPointerButtons(display, root);
    char keys[32];
    XQueryKeymap(display, keys);
  });
  poll.start(5);
  const int code = QApplication::exec();
  XCloseDisplay(display);
  return code;
}
