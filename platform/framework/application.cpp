#include "platform/framework/application.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/framework/bundle.h"
#include "platform/framework/dispatch.h"
#include "platform/framework/instance.h"
#include "platform/framework/runtime.h"
#include "platform/framework/system.h"
#include "platform/framework/window.h"
#include "platform/kit/keyinjector.h"
#include "platform/x11/x11input.h"
#include "platform/x11/x11keyinjector.h"

namespace platform {
namespace {

Application* current = nullptr;

// One running instance per user and display, whatever spelling of the
// display DISPLAY holds.
std::string InstanceName() {
  const char* display = std::getenv("DISPLAY");
  std::string name = DisplayIdentity(display != nullptr ? display : "");
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return BundleIdentifier() + ".display-" + name;
}

// Raises Open in the event loop, runs it until Quit, then raises Close.
int RunEventLoop(Runtime& runtime, Application& app) {
  QTimer::singleShot(0, [&app] { Dispatch("Application.Open", [&] { app.Event_Open(); }); });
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
  if (impl_->quitting) return;
  impl_->quitting = true;
  const std::vector<Ref<Window>> windows = Window::OpenWindows();
  for (const Ref<Window>& window : windows) {
    const bool cancel = Dispatch("Window.CancelClose", [&] { return window->Event_CancelClose(true); });
    if (cancel) {
      impl_->quitting = false;
      return;
    }
  }
  for (const Ref<Window>& window : windows) window->Close();
  Runtime::Current().Quit(0);
}

Application& Application::Current() {
  if (current == nullptr) throw NilObjectException();
  return *current;
}

int Run(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& create) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr, "Tovalith needs an X11 display, and none answers at DISPLAY=\"%s\".\n",
                 qPrintable(qEnvironmentVariable("DISPLAY")));
    return 2;
  }
  std::vector<std::string> arguments(argv, argv + argc);
  System::SetCommandLine(arguments);

  SingleInstance instance(InstanceName());
  switch (instance.Claimed()) {
    case SingleInstance::Role::HandedOver:
      return 0;
    case SingleInstance::Role::Unanswered:
      std::fprintf(stderr, "Tovalith runs already, but %s.\n", instance.Problem().c_str());
      return 1;
    case SingleInstance::Role::Alone:
      System::DebugLog("Tovalith runs without its instance socket: " + instance.Problem());
      break;
    case SingleInstance::Role::Instance:
      break;
  }

  Runtime runtime(argc, argv);

  if (QGuiApplication::platformName() == "xcb") {
    auto input = MakeX11GlobalInput();
    auto injector = MakeX11KeyInjector();
    if (!input || !injector) {
      std::fprintf(stderr, "Tovalith cannot reach the X display %s.\n", qPrintable(qEnvironmentVariable("DISPLAY")));
      return 2;
    }
    SetInput(std::move(input));
    SetInjector(std::move(injector));
  }

  std::unique_ptr<Application> app = create();
  instance.Serve([&app] {
    Dispatch("Application.HandleAppleEvent", [&] { return app->Event_HandleAppleEvent("aevt", "rapp"); });
  });

  const int code = RunEventLoop(runtime, *app);
  instance.StopServing();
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
