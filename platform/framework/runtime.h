#pragma once
// The runtime of a program built on the layer: the toolkit's application
// object and event loop. One exists per process.
#include <string>

namespace platform {

class Runtime {
 public:
  // Starts the toolkit on the display named by the environment.
  Runtime(int& argc, char** argv);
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

}  // namespace platform
