/*
 * Owns the process's one toolkit application object. The constructor makes a QApplication for
 * windowed programs or a QCoreApplication otherwise, and records itself as current. The destructor
 * destroys the object and clears current. Exec, Quit, ProcessEvents and RunFor all drive the
 * toolkit's one event loop. The free functions read X display names from the environment.
 */
#include "platform/framework/runtime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/framework/system.h"
#include "platform/x11/x11input.h"

namespace platform {
namespace {
Runtime* current = nullptr;
std::unique_ptr<QCoreApplication> qtApp;
}  // namespace

Runtime::Runtime(int& argc, char** argv, RuntimeKind kind) {
  // A second Runtime throws before the toolkit is touched.
  if (current != nullptr) throw std::logic_error("one runtime per process");
  RouteToolkitMessages();
  if (kind == RuntimeKind::Windowed) {
    qtApp = std::make_unique<QApplication>(argc, argv);
    // Closing the last window leaves the event loop running.
    QApplication::setQuitOnLastWindowClosed(false);
  } else {
    qtApp = std::make_unique<QCoreApplication>(argc, argv);
  }
  current = this;
}

Runtime::~Runtime() {
  qtApp.reset();
  current = nullptr;
}

int Runtime::Exec() { return QCoreApplication::exec(); }

void Runtime::Quit(int exitCode) { QCoreApplication::exit(exitCode); }

void Runtime::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Runtime::RunFor(int milliseconds) {
  QEventLoop loop;
  // The timer is owned by the local loop and ends it, and other timers fire while it runs.
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

Runtime& Runtime::Current() {
  if (current == nullptr) throw std::logic_error("no runtime");
  return *current;
}

bool DisplayAvailable() {
  const char* platformName = std::getenv("QT_QPA_PLATFORM");
  // The offscreen platforms need no X display.
  if (platformName != nullptr && std::string(platformName).rfind("offscreen", 0) == 0) return true;
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0' && X11DisplayReachable();
}

std::string DisplayIdentity(const std::string& display) {
  // [protocol/]host:number[.screen]
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return display;
  std::string host = display.substr(0, colon);
  if (const size_t slash = host.find('/'); slash != std::string::npos) host.erase(0, slash + 1);
  size_t end = colon + 1;
  while (end < display.size() && std::isdigit(static_cast<unsigned char>(display[end]))) ++end;
  // Digits must follow the colon and either end the text or come before a dot; "host:0x" and
  // "host:" come back unchanged.
  if (end == colon + 1 || (end < display.size() && display[end] != '.')) return display;
  // strtoul drops leading zeros, so ":00.1" and ":0" both give the number "0".
  const std::string number = std::to_string(std::strtoul(display.c_str() + colon + 1, nullptr, 10));
  if (host.empty() || host == "unix") {
    char name[HOST_NAME_MAX + 1] = {};
    // One byte is kept back, so the name stays terminated even if the host name is cut short.
    gethostname(name, sizeof name - 1);
    host = name;
  }
  return host + ":" + number;
}

}  // namespace platform
