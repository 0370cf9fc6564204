#include "platform/x11/x11connection.h"

// Qt before Xlib: Xlib's macros clash with Qt's names.
#include <QGuiApplication>
#include <QThread>

#include <X11/Xlib.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

std::function<void()> onLoss;
std::atomic<bool> ending{false};
QtMessageHandler previousMessageHandler = nullptr;

[[noreturn]] void End() {
  if (!ending.exchange(true)) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "The X display %s is gone; Tovalith ends.\n", display != nullptr ? display : "");
    if (onLoss) onLoss();
  }
  std::fflush(nullptr);
  _exit(1);
}

int OnIOError(Display*) { End(); }

// Qt's own X connection; null without an X display.
QNativeInterface::QX11Application* QtX11() {
  return qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

bool QtConnectionBroken() {
  auto* x11 = QtX11();
  return x11 != nullptr && x11->connection() != nullptr && xcb_connection_has_error(x11->connection()) != 0;
}

// Qt warns when its connection has broken, just before it calls exit: the
// one moment to step in while everything still stands.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (previousMessageHandler != nullptr) {
    previousMessageHandler(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  }
  if (type == QtWarningMsg && qApp != nullptr && QThread::currentThread() == qApp->thread() && QtConnectionBroken()) {
    End();
  }
}

}  // namespace

Display* QtX11Display() {
  auto* x11 = QtX11();
  return x11 != nullptr ? x11->display() : nullptr;
}

xcb_connection_t* QtXcbConnection() {
  auto* x11 = QtX11();
  return x11 != nullptr ? x11->connection() : nullptr;
}

void SyncWithX11Server() {
  Display* display = QtX11Display();
  if (display != nullptr) XSync(display, False);
}

void FlushToX11Server() {
  if (xcb_connection_t* connection = QtXcbConnection()) xcb_flush(connection);
}

void EndWhenX11ServerIsLost(std::function<void()> lost) {
  onLoss = std::move(lost);
  // Xlib's handler is one for the whole process; Qt set its own when it
  // connected.
  XSetIOErrorHandler(OnIOError);
  previousMessageHandler = qInstallMessageHandler(OnQtMessage);
}

}  // namespace platform
