#pragma once
// The application object. A program derives its own class from it, and
// Run starts the program with one.
#include <functional>
#include <memory>
#include <string>

#include "platform/framework/ref.h"

namespace platform {

class MenuBar;

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual void Event_Open() {}
  virtual void Event_Close() {}
  // Raised with the event's class and ID codes; "aevt"/"rapp" is the
  // request to re-open, sent when the user starts the program again while
  // it runs.
  virtual bool Event_HandleAppleEvent(const std::string& /*eventClass*/, const std::string& /*eventID*/) {
    return false;
  }

  int MajorVersion() const;
  int MinorVersion() const;
  int BugVersion() const;

  void SetMenuBar(Ref<platform::MenuBar> menuBar);
  Ref<platform::MenuBar> MenuBar() const;

  // Asks every open window whether it may close (CancelClose with True);
  // when none refuses, closes them and ends the event loop, after which
  // Close is raised.
  void Quit();

  // Ends the program without asking anybody, as the end of the session
  // does (a signal, the session manager, the X server gone): every open
  // window is asked CancelClose as at a quit, but the message boxes it
  // shows are not shown and answer with their action button, since nobody
  // is there to answer; so each window does what a confirmed quit does,
  // and none can refuse. Dialogs open at that moment are closed as
  // cancelled. Then the windows close and the event loop ends with
  // `exitCode`. Only the first call acts.
  void EndSession(int exitCode);
  // Whether the session is ending: nobody can be asked anything.
  static bool SessionEnding();

  static Application& Current();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Starts a program: checks for a display (exit code 2 without one), hands a
// second start on the same display to the running instance as a re-open
// request (exit code 0), otherwise creates the application with `create`,
// raises Open in the event loop and runs until Quit. SIGTERM, SIGHUP and
// SIGINT end the session (exit code 128 + the signal's number), and so
// does the session manager's end of the session (exit code 0); losing the
// X server ends it too, with exit code 1.
int Run(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& create);

// Starts a program without windows, menus or global input, such as a login
// item: it needs no display, and as a program of its own it neither hands
// itself to a running instance nor answers re-open requests, whatever
// bundle identifier it carries. Creates the application, raises Open in the
// event loop and runs until Quit.
int RunWithoutWindows(int argc, char** argv, const std::function<std::unique_ptr<Application>()>& create);

}  // namespace platform
