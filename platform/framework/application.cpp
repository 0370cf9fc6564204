#include "platform/framework/application.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/framework/bundle.h"
#include "platform/framework/dispatch.h"
#include "platform/framework/instance.h"
#include "platform/framework/runtime.h"
#include "platform/framework/startfonts.h"
#include "platform/framework/system.h"
#include "platform/framework/window.h"
#include "platform/kit/keyinjector.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11input.h"
#include "platform/x11/x11keyinjector.h"

namespace platform {
namespace {

Application* current = nullptr;
bool sessionEnding = false;

// The signals that end a session reach the event loop through a socket
// pair: a signal handler may do little more than write to it.
int signalSocket[2] = {-1, -1};

void OnEndSignal(int signal) {
  const int saved = errno;
  const char number = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = write(signalSocket[0], &number, 1);
  errno = saved;
}

// Calls `end` with the signal's number for each SIGTERM, SIGHUP and SIGINT,
// from the event loop.
void WatchEndSignals(std::function<void(int)> end) {
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSocket) != 0) return;
  auto* notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [end = std::move(end)] {
    char number = 0;
    while (read(signalSocket[1], &number, 1) == 1) end(number);
  });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

// Each window does what a confirmed quit has it do: its CancelClose runs
// while the session ends, so nobody is asked.
void ConfirmClose(const std::vector<Ref<Window>>& windows) {
  for (const Ref<Window>& window : windows) {
    Dispatch("Window.CancelClose", [&] { return window->Event_CancelClose(true); });
  }
}

// The session manager ends the session with a quit request to the
// application, which would ask each window to close.
class SessionManagerQuit : public QObject {
 public:
  explicit SessionManagerQuit(std::function<void()> end) : QObject(qApp), end_(std::move(end)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != qApp || event->type() != QEvent::Quit) return false;
    end_();
    return true;
  }

 private:
  std::function<void()> end_;
};

// The name of the instance's socket: one instance runs per user and
// display, so the socket is named for the display, whatever spelling of it
// DISPLAY holds.
std::string InstanceName() {
  const char* display = std::getenv("DISPLAY");
  std::string name = DisplayIdentity(display != nullptr ? display : "");
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return BundleIdentifier() + ".display-" + name;
}

// Raises Open in the event loop, then runs `opened`; runs the loop until
// Quit, then raises Close.
int RunEventLoop(Runtime& runtime, Application& app, const std::function<void()>& opened = {}) {
  QTimer::singleShot(0, [&app, opened] {
    Dispatch("Application.Open", [&] { app.Event_Open(); });
    if (opened) Dispatch("Application.Open", opened);
  });
  const int code = runtime.Exec();
  Dispatch("Application.Close", [&] { app.Event_Close(); });
  return code;
}

}  // namespace

struct Application::Impl {
  Ref<platform::MenuBar> menuBar;
  bool quitting = false;
};

Application::Application() : impl_(std::make_unique<Impl>()) { current = this; }

Application::~Application() {
  if (current == this) current = nullptr;
}

int Application::MajorVersion() const { return platform::MajorVersion(); }
int Application::MinorVersion() const { return platform::MinorVersion(); }
int Application::BugVersion() const { return platform::BugVersion(); }

void Application::SetMenuBar(Ref<platform::MenuBar> menuBar) { impl_->menuBar = std::move(menuBar); }

Ref<platform::MenuBar> Application::MenuBar() const { return impl_->menuBar; }

void Application::Quit() {
  if (impl_->quitting || sessionEnding) return;
  impl_->quitting = true;
  const std::vector<Ref<Window>> windows = Window::OpenWindows();
  for (const Ref<Window>& window : windows) {
    const bool cancel = Dispatch("Window.CancelClose", [&] { return window->Event_CancelClose(true); });
    // The session may have ended while the question was open.
    if (sessionEnding) return;
    if (cancel) {
      impl_->quitting = false;
      return;
    }
  }
  for (const Ref<Window>& window : windows) window->Close();
  Runtime::Current().Quit(0);
}

void Application::EndSession(int exitCode) {
  if (sessionEnding) return;
  sessionEnding = true;
  // Their own event loops end once control returns to them.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) dialog->reject();
  }
  const std::vector<Ref<Window>> windows = Window::OpenWindows();
  ConfirmClose(windows);
  for (const Ref<Window>& window : windows) window->Close();
  Runtime::Current().Quit(exitCode);
}

bool Application::SessionEnding() { return sessionEnding; }

Application& Application::Current() {
  if (current == nullptr) throw NilObjectException();
  return *current;
}

int Run(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& create) {
  if (!DisplayAvailable()) {
    System::Warn("Tovalith needs an X11 display, and none answers at DISPLAY=\"" +
                 qEnvironmentVariable("DISPLAY").toStdString() + "\".");
    return 2;
  }
  std::vector<std::string> arguments(argv, argv + argc);
  System::SetCommandLine(arguments);

  SingleInstance instance(InstanceName());
  switch (instance.Claimed()) {
    case SingleInstance::Role::HandedOver:
      return 0;
    case SingleInstance::Role::Unanswered:
      System::Warn("Tovalith runs already, but " + instance.Problem() + ".");
      return 1;
    case SingleInstance::Role::Alone:
      System::Warn("Tovalith runs without its instance socket: " + instance.Problem());
      break;
    case SingleInstance::Role::Instance:
      break;
  }

  Runtime runtime(argc, argv);
  WatchFirstFrame();
  std::unique_ptr<Application> app;

  if (QGuiApplication::platformName() == "xcb") {
    EndWhenX11ServerIsLost([&app] {
      if (app) app->EndSession(1);
    });
    auto input = MakeX11GlobalInput();
    auto injector = MakeX11KeyInjector();
    if (!input || !injector) {
      System::Warn("Tovalith cannot reach the X display " + qEnvironmentVariable("DISPLAY").toStdString() + ".");
      return 2;
    }
    SetInput(std::move(input));
    SetInjector(std::move(injector));
  }

  app = create();
  instance.Serve(
      [&app] { Dispatch("Application.HandleAppleEvent", [&] { return app->Event_HandleAppleEvent("aevt", "rapp"); }); },
      // The display decides which start runs: once another client took the
      // place, this one is no longer it.
      [&app, &instance] {
        System::Warn("Tovalith ends: " + instance.Problem() + ".");
        app->EndSession(1);
      });
  WatchEndSignals([&app](int signal) { app->EndSession(128 + signal); });
  qApp->installEventFilter(new SessionManagerQuit([&app] { app->EndSession(0); }));
  // Saving the session writes what a quit would write, without asking.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
    if (sessionEnding) return;
    sessionEnding = true;
    ConfirmClose(Window::OpenWindows());
    sessionEnding = false;
  });

  const int code = RunEventLoop(runtime, *app, [] {
    // The windows Open showed go to the X server first: the fonts of their
    // first frame are set up while the window manager maps them.
    FlushToX11Server();
    StartWithFirstFrameFonts();
  });
  instance.StopServing();
  // The layer's own connections close while the X server is known to be
  // there, before the toolkit's.
  SetInput(nullptr);
  SetInjector(nullptr);
  return code;
}

int RunWithoutWindows(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& create) {
  std::vector<std::string> arguments(argv, argv + argc);
  System::SetCommandLine(arguments);
  Runtime runtime(argc, argv, RuntimeKind::Windowless);
  std::unique_ptr<Application> app = create();
  return RunEventLoop(runtime, *app);
}

}  // namespace platform
