#include "platform/framework/system.h"

#include <syslog.h>

#include <cstdio>
#include <type_traits>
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

// The pointer as the running handler read it: the poll asks for x, y and
// the button separately, and one X round trip serves all three.
PointerState CurrentPointer() {
  InputReading* reading = CurrentReading();
  if (reading == nullptr) return Input().Pointer();
  if (reading->past) return reading->past->pointer;
  if (!reading->pointer) {
    reading->pointer = Input().Pointer();
    if (reading->pointer->buttonDown) reading->pressRead = true;
  }
  return *reading->pointer;
}

// Notes a key read as down in the running handler's reading.
bool Noted(bool down) {
  if (down) {
    if (InputReading* reading = CurrentReading()) reading->pressRead = true;
  }
  return down;
}

template <class K>
bool Down(K key) {
  const InputReading* reading = CurrentReading();
  if (reading != nullptr && reading->past) return reading->past->Down(key);
  if constexpr (std::is_same_v<K, Key>) {
    return Noted(Input().KeyDown(key));
  } else {
    return Noted(Input().ModifierDown(key));
  }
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

bool AsyncOptionKey() { return Down(Modifier::Option); }
bool AsyncControlKey() { return Down(Modifier::Control); }
bool AsyncCommandKey() { return Down(Modifier::Command); }

bool AsyncKeyDown(int virtualKey) {
  switch (virtualKey) {
    case 53: return Down(Key::Escape);
    case 75: return Down(Key::KeypadDivide);
    case 9: return Down(Key::V);
    default: return false;
  }
}

}  // namespace Keyboard

void SetLogObserver(std::function<void(const std::string&)> observer) { Observer() = std::move(observer); }

}  // namespace platform
