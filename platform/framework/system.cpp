#include "platform/framework/system.h"

#include <syslog.h>

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/framework/dispatch.h"
#include "platform/framework/input.h"
#include "platform/framework/screen.h"

namespace platform {
namespace {

std::string& CommandLineText() {
  static std::string text;
  return text;
}

std::function<void(const std::string&)>& Observer() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

// The pointer as read in the current dispatch: the poll asks for x, y and
// the button separately, and one X round trip serves all three.
PointerState CurrentPointer() {
  static std::optional<PointerState> cached;
  static unsigned long cachedGeneration = 0;
  const unsigned long generation = DispatchGeneration();
  if (!cached || cachedGeneration != generation) {
    cached = Input().Pointer();
    cachedGeneration = generation;
  }
  return *cached;
}

}  // namespace

namespace System {

void DebugLog(const std::string& line) {
  static bool opened = false;
  if (!opened) {
    openlog(nullptr, LOG_PID, LOG_USER);
    opened = true;
  }
  syslog(LOG_INFO, "%s", line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  if (Observer()) Observer()(line);
}

std::string CommandLine() { return CommandLineText(); }

void SetCommandLine(const std::vector<std::string>& arguments) {
  std::string joined;
  for (const std::string& argument : arguments) {
    if (!joined.empty()) joined += ' ';
    joined += argument;
  }
  CommandLineText() = std::move(joined);
}

// The seam reads the window system's coordinates; the program counts from
// screen 0's corner.
int MouseX() { return CurrentPointer().x - GlobalOrigin().x; }
int MouseY() { return CurrentPointer().y - GlobalOrigin().y; }
bool MouseDown() { return CurrentPointer().buttonDown; }

}  // namespace System

namespace Keyboard {

bool AsyncOptionKey() { return Input().ModifierDown(Modifier::Option); }
bool AsyncControlKey() { return Input().ModifierDown(Modifier::Control); }
bool AsyncCommandKey() { return Input().ModifierDown(Modifier::Command); }

bool AsyncKeyDown(int virtualKey) {
  switch (virtualKey) {
    case 53: return Input().KeyDown(Key::Escape);
    case 75: return Input().KeyDown(Key::KeypadDivide);
    case 9: return Input().KeyDown(Key::V);
    default: return false;
  }
}

}  // namespace Keyboard

void SetLogObserver(std::function<void(const std::string&)> observer) { Observer() = std::move(observer); }

}  // namespace platform
