#include "platform/framework/system.h"

#include <syslog.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <type_traits>
#include <unordered_set>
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

constexpr size_t kRememberedWarnings = 1000;

// The program's own name, whatever name it was started by.
const char* ProgramName() {
  static const std::string name = [] {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(program_invocation_short_name) : program.filename().string();
  }();
  return name.c_str();
}

void WriteToSystemLog(int priority, const std::string& line) {
  [[maybe_unused]] static const bool opened = (openlog(ProgramName(), LOG_PID, LOG_USER), true);
  syslog(priority, "%s", line.c_str());
}

void WriteToStandardError(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

bool DebugLogOnStandardError() {
  const char* asked = std::getenv("TOVALITH_DEBUG_LOG");
  return asked != nullptr && asked[0] != '\0' && std::strcmp(asked, "0") != 0;
}

void WriteDebugLine(const std::string& line) {
  WriteToSystemLog(LOG_DEBUG, line);
  if (DebugLogOnStandardError()) WriteToStandardError(line);
}

void WriteWarning(const std::string& line) {
  // A warning that comes again and again (one of the toolkit's, every
  // frame) would bury the others; the first says it all. A run with ever new
  // texts stops remembering them rather than grow without end.
  // The toolkit hands over its warnings on whichever thread gave them.
  static std::mutex guard;
  static std::unordered_set<std::string> given;
  const std::lock_guard<std::mutex> lock(guard);
  if (given.count(line) != 0) return;
  WriteToSystemLog(LOG_WARNING, line);
  WriteToStandardError(line);
  if (given.size() < kRememberedWarnings) given.insert(line);
}

// The toolkit's debug lines go to the diary, its warnings to the user.
void RouteToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string line = qFormatLogMessage(type, context, message).toStdString();
  if (type == QtDebugMsg || type == QtInfoMsg) {
    WriteDebugLine(line);
  } else {
    WriteWarning(line);
  }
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
  WriteDebugLine(line);
  if (Observer()) Observer()(line);
}

void Warn(const std::string& line) {
  WriteWarning(line);
  if (Observer()) Observer()(line);
}

void TellTerminal(const std::string& line) {
  if (isatty(STDOUT_FILENO) == 0) return;
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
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

void RouteToolkitMessages() { qInstallMessageHandler(RouteToolkitMessage); }

void SetLogObserver(std::function<void(const std::string&)> observer) { Observer() = std::move(observer); }

}  // namespace platform
