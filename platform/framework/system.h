#pragma once
// Services of the running system: the log, the command line and the global
// mouse and keyboard state.
#include <functional>
#include <string>
#include <vector>

namespace platform {

namespace System {
// One line to the system log (syslog, with the program's name) and to
// standard error.
void DebugLog(const std::string& line);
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

// Lets a test see every log line; pass nothing to stop.
void SetLogObserver(std::function<void(const std::string&)> observer);

}  // namespace platform
