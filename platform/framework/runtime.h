#pragma once
// The runtime of a program built on the layer: the toolkit's application
// object and event loop. One exists per process.
#include <string>

namespace platform {

enum class RuntimeKind {
  // Windows, controls and menus on the display named by the environment.
  Windowed,
  // The event loop and timers only; no display is needed.
  Windowless,
};

class Runtime {
 public:
  Runtime(int& argc, char** argv, RuntimeKind kind = RuntimeKind::Windowed);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs the event loop until Quit; returns the exit code.
  int Exec();
  void Quit(int exitCode = 0);
  // Handles the events that are pending, then returns.
  void ProcessEvents();
  // Runs the event loop for the given time, for tests that need timers to fire.
  void RunFor(int milliseconds);

  static Runtime& Current();
};

// Whether the X display in DISPLAY accepts a connection; a program
// without one cannot run.
bool DisplayAvailable();

// The X display that a DISPLAY text names, as its host and display number:
// every spelling of one display gives one name (":0", ":0.0", "unix:0" and
// "unix/:0" all name display 0 of this machine, whose host name stands for
// the empty host and "unix"). A text that names no display is returned as
// it is.
std::string DisplayIdentity(const std::string& display);

}  // namespace platform
