#pragma once
// Services of the running system: the log, the command line and the global
// mouse and keyboard state.
#include <functional>
#include <string>
#include <vector>

namespace platform {

namespace System {
// One line of the program's diary: to the system log at debug level, under
// the program's name, and to standard error as well only when the
// environment variable TOVALITH_DEBUG_LOG is set to anything but 0.
void DebugLog(const std::string& line);
// A problem the user must see: to standard error and to the system log as a
// warning, each text once a run.
void Warn(const std::string& line);
// One line for the user who started the program from a terminal: on
// standard output, and only when that is a terminal.
void TellTerminal(const std::string& line);
// The program path and its arguments, joined by blanks.
std::string CommandLine();
void SetCommandLine(const std::vector<std::string>& arguments);

// The global pointer, whichever application has the focus. All three are
// read from one query per handler run, at any depth of nested event loops:
// each timer firing under a modal dialog reads afresh.
int MouseX();
int MouseY();
bool MouseDown();
}  // namespace System

namespace Keyboard {
bool AsyncOptionKey();
bool AsyncControlKey();
bool AsyncCommandKey();
// By the virtual key codes the program was written with: 53 Escape,
// 75 keypad divide, 9 V. Any other code reads as up.
bool AsyncKeyDown(int virtualKey);
}  // namespace Keyboard

// The toolkit's own messages take the same ways, debug lines to the diary
// and warnings to the user; the runtime asks for it before the toolkit
// starts.
void RouteToolkitMessages();

// Lets a test see every line the program gives to the log, debug lines and
// warnings alike (not the toolkit's own); pass nothing to stop.
void SetLogObserver(std::function<void(const std::string&)> observer);

}  // namespace platform
